/*
 * Builds PCM clips and reports their size and raw data to the audio backend. Both factories
 * construct the clip first, because its constructor settles the channel count, then trim the
 * samples to whole frames and move them into the vector that matches the format; the accessors
 * pick that vector by format_.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>

namespace zn {

namespace {
std::atomic<uint64_t> gNextClipId{1};  // clips are made on the synthesis threads too
}

// Any channel count other than 2 becomes mono, and the rate is clamped to [8000, 192000]. The id
// comes from an atomic counter, so clips made on several threads get different ids.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, Format format)
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(std::clamp(sampleRate, 8000, 192000)),
      format_(format),
      id_(gNextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, int sampleRate,
                                                std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, Format::Float32);
  // Drops a trailing partial frame: 5 stereo samples become 4.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels_));
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  clip->float_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, int channels, int sampleRate,
                                                std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, Format::Pcm16);
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels_));
  clip->pcm16_ = std::move(samples);
  return clip;
}

size_t AudioClip::frames() const {
  size_t n = format_ == Format::Float32 ? float_.size() : pcm16_.size();
  return n / static_cast<size_t>(channels_);
}

float AudioClip::length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }

const void* AudioClip::data() const {
  return format_ == Format::Float32 ? static_cast<const void*>(float_.data())
                                    : static_cast<const void*>(pcm16_.data());
}

size_t AudioClip::bytes() const {
  return format_ == Format::Float32 ? float_.size() * sizeof(float) : pcm16_.size() * sizeof(int16_t);
}

}  // namespace zn
