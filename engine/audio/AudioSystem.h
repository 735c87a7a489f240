#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceHandle.h"
#include "engine/audio/VoicePool.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"

namespace zn {

class AlBackend;
class AudioListener;
class AudioSource;
class Scene;

/// Where the mix goes.
enum class AudioOutput : uint8_t {
  /// The default sound device; without one, one log line and a silent mix.
  Device,
  /// Mixed into memory each update (headless runs, tests, benchmarks); readable by lastMix().
  Loopback,
};

/// The scene's audio: mixer, listener, a pool of 64 voices and the OpenAL output. Added to a
/// scene with Attach; runs in the audio phase. Main thread only.
class AudioSystem : public SceneSystem {
 public:
  static constexpr int kSampleRate = 48000;
  /// Longest update mixed at once in loopback mode, seconds; longer updates are cut.
  static constexpr float kMaxMixSeconds = 0.25f;

  /// Opens the output. Never fails: with no device at all sounds are tracked but not heard.
  explicit AudioSystem(AudioOutput output);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Joins the scene's frame and makes this its AudioSystem service. One scene at a time.
  void Attach(Scene& scene);
  /// Leaves the scene (also done by the destructor); stops every sound.
  void Detach();

  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }
  /// True when a real device or the loopback mixer is open (false: nothing is heard).
  bool hasOutput() const { return backend_ != nullptr; }
  /// True when the mix is rendered into memory by UpdateAudio.
  bool loopback() const { return loopback_; }
  int sampleRate() const { return kSampleRate; }

  /// Plays clip once, fully 3-D at a fixed world point (logarithmic fade, 1–500 m). Volume
  /// [0, 1+]. Returns false when no voice could be had.
  bool PlayClipAtPoint(const ClipRef& clip, Vec3 position, float volume = 1.0f,
                       AudioMixerGroup group = AudioMixerGroup::SFX);
  /// Uploads a clip now so its first play does no work.
  void Preload(const AudioClip& clip);

  /// Voices in use (playing or paused).
  int activeVoices() const { return pool_.activeCount(); }
  int voiceCount() const { return pool_.count(); }
  /// Loopback mode: the stereo frames mixed by the last update (interleaved L, R).
  const float* lastMix() const { return mix_.data(); }
  int lastMixFrames() const { return lastMixFrames_; }

  void UpdateAudio(Scene& scene, float dt) override;

  // --- used by AudioSource and AudioListener ---
  /// Starts a voice for a source's clip (oneShot false) or a one-shot of it.
  VoiceHandle StartOwned(const AudioSource& owner, const ClipRef& clip, bool oneShot,
                         float volumeScale);
  void StopVoice(VoiceHandle h);
  /// Stops (or pauses/resumes) every voice the source owns, main clip and one-shots.
  void StopOwned(const AudioSource& owner);
  void PauseOwned(const AudioSource& owner, bool paused);
  bool IsPlaying(VoiceHandle h) const;
  bool IsPaused(VoiceHandle h) const;
  float Offset(VoiceHandle h) const;
  /// The most recently enabled listener is the one heard through.
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

 private:
  int Acquire(int priority);
  void Refresh(int i, Vec3 listenerPos, Quat listenerInvRot);
  void Silence(int i);

  bool loopback_;  // set while opening backend_, before it in the constructor
  std::unique_ptr<AlBackend> backend_;
  AudioMixer mixer_;
  VoicePool pool_;
  std::vector<AudioListener*> listeners_;
  std::vector<float> mix_;
  int lastMixFrames_ = 0;
  double pendingFrames_ = 0.0;
  Scene* scene_ = nullptr;
};

}  // namespace zn
