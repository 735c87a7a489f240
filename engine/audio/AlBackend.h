#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace zn {

/// OpenAL Soft behind a narrow face (no AL type leaks out): a device with a fixed set of
/// sources ("voices"), positions given relative to the listener in game axes. Internal to
/// the audio module. Its context is made current by every call, so several may coexist.
class AlBackend {
 public:
  enum class Kind : uint8_t { Device, Loopback };

  /// Opens the default output device; nullptr when there is none.
  static std::unique_ptr<AlBackend> OpenDevice(int voices);
  /// Opens a loopback device mixing stereo float at sampleRate Hz into memory through Render;
  /// nullptr when the extension is missing.
  static std::unique_ptr<AlBackend> OpenLoopback(int voices, int sampleRate);
  ~AlBackend();
  AlBackend(const AlBackend&) = delete;
  AlBackend& operator=(const AlBackend&) = delete;

  Kind kind() const;
  int sampleRate() const;
  /// Sources actually made (≤ the voices asked for).
  int voiceCount() const;
  /// Uploads the clip's samples once; later plays reuse the buffer.
  void Preload(const AudioClip& clip);
  /// Starts voice v on clip from its beginning; false when the clip cannot be uploaded.
  bool Start(int v, const AudioClip& clip);
  void Stop(int v);
  void Pause(int v);
  void Resume(int v);
  /// True once the voice has played to its end (or was never started).
  bool Finished(int v) const;
  /// Seconds into the clip.
  float Offset(int v) const;
  /// Per-update parameters: linear gain [0, 16], pitch > 0, looping, and the direction of the
  /// sound from the listener in the listener's own axes (+X right, +Z ahead).
  void Set(int v, float gain, float pitch, bool loop, Vec3 direction);
  /// Mixes `frames` stereo frames into out (2 × frames floats). Loopback only.
  void Render(float* out, int frames);

 private:
  struct Impl;
  explicit AlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zn
