#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/VoiceHandle.h"
#include "engine/core/Component.h"

namespace zn {

class AudioSystem;

/// How a 3-D sound fades with distance from the listener.
enum class AudioRolloffMode : uint8_t {
  /// minDistance / distance, flat beyond maxDistance.
  Logarithmic,
  /// Full at minDistance, silent at maxDistance, straight line between.
  Linear,
};

/// A sound emitter on a scene object. Plays its `clip` (Play/Stop/Pause) and any number of
/// overlapping one-shots through the scene's AudioSystem; 3-D sounds follow the object.
/// Settings are read every audio update, so changing them while playing takes effect at once.
/// Without an AudioSystem in the scene every call is a no-op and nothing plays.
class AudioSource : public Component {
 public:
  ClipRef clip;
  /// Linear volume [0, 1].
  float volume = 1.0f;
  /// Playback speed and pitch factor [0.01, 3].
  float pitch = 1.0f;
  bool loop = false;
  /// Silences this source without stopping it.
  bool mute = false;
  /// 0 = plain 2-D (no panning, no distance fade), 1 = fully 3-D; between blends the two.
  float spatialBlend = 0.0f;
  /// Distance in metres inside which a 3-D sound is at full volume. > 0
  float minDistance = 1.0f;
  /// Distance in metres where the fade stops (logarithmic) or reaches silence (linear).
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  /// 0 is the most important, 256 the least; when all voices are busy a new sound takes the
  /// voice of the least important (then quietest) sound, never one more important than itself.
  int priority = 128;
  AudioMixerGroup outputAudioMixerGroup = AudioMixerGroup::SFX;
  /// Starts `clip` when the source becomes enabled on an active object.
  bool playOnAwake = false;

  /// Plays `clip` from the start (restarting it if it was playing or paused).
  void Play();
  /// Stops `clip` and every one-shot of this source.
  void Stop();
  /// Pauses `clip` and the one-shots; isPlaying() reads false until UnPause().
  void Pause();
  void UnPause();
  /// Plays `c` once at volume × volumeScale [0, 1+] without touching `clip`; one-shots overlap.
  void PlayOneShot(const ClipRef& c, float volumeScale = 1.0f);
  /// True while `clip` plays (not paused, not finished). One-shots do not count.
  bool isPlaying() const;
  /// True while `clip` is paused by Pause().
  bool isPaused() const;
  /// Playback position of `clip` in seconds (0 when not playing).
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

 private:
  AudioSystem* system() const;
  VoiceHandle voice_;
};

}  // namespace zn
