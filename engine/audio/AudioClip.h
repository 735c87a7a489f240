#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zn {

/// A sound in memory: 16-bit or float PCM, mono or stereo, interleaved. Immutable once made;
/// shared between sources through shared_ptr so a playing voice keeps its clip alive.
class AudioClip {
 public:
  enum class Format : uint8_t { Pcm16, Float32 };

  /// Float samples in [−1, 1], interleaved; channels 1 or 2; sampleRate in Hz [8000, 192000].
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels, int sampleRate,
                                              std::vector<float> samples);
  /// 16-bit samples, interleaved; channels 1 or 2.
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, int channels, int sampleRate,
                                              std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  Format format() const { return format_; }
  /// Sample frames (one per channel group).
  size_t frames() const;
  /// Length in seconds at pitch 1.
  float length() const;
  /// Raw interleaved bytes and their size, for the audio backend.
  const void* data() const;
  size_t bytes() const;
  /// Process-unique id of this clip (never reused), for backend caches.
  uint64_t id() const { return id_; }

  AudioClip(std::string name, int channels, int sampleRate, Format format);

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  Format format_;
  uint64_t id_;
  std::vector<float> float_;
  std::vector<int16_t> pcm16_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace zn
