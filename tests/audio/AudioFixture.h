#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace zn::test {

/// A scene with the loopback audio system, a listener at the origin facing +Z, and helpers
/// to read the level of what was mixed.
class AudioFixture : public ::testing::Test {
 protected:
  AudioFixture() : audio(AudioOutput::Loopback), loop(1.0 / 60.0) {
    audio.Attach(scene);
    loop.SetScene(&scene);
    ears = scene.CreateObject("ears");
    ears->AddComponent<AudioListener>();
  }

  /// A mono sine of `seconds` at `hz` and peak `amplitude`. 480 Hz fits whole periods into a
  /// 1/60 s frame, so the level of every frame is the same.
  static ClipRef Tone(float seconds, float hz = 480.0f, float amplitude = 0.5f) {
    int n = static_cast<int>(seconds * 48000.0f);
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / 48000.0f);
    return AudioClip::FromFloat("tone", 1, 48000, std::move(s));
  }

  /// A stereo sine with its own peak on each side; stereo clips pass through unpanned.
  static ClipRef StereoTone(float seconds, float left, float right, float hz = 480.0f) {
    int n = static_cast<int>(seconds * 48000.0f);
    std::vector<float> s(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      float v = std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / 48000.0f);
      s[2 * static_cast<size_t>(i)] = left * v;
      s[2 * static_cast<size_t>(i) + 1] = right * v;
    }
    return AudioClip::FromFloat("stereo tone", 2, 48000, std::move(s));
  }

  AudioSource* MakeSource(Vec3 position, ClipRef clip, AudioMixerGroup group = AudioMixerGroup::SFX,
                          float blend = 0.0f) {
    GameObject* o = scene.CreateObject("source");
    o->transform().SetPosition(position);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->outputAudioMixerGroup = group;
    s->spatialBlend = blend;
    s->loop = true;
    return s;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }

  /// RMS of one channel (0 left, 1 right) of the last update's mix.
  double Rms(int channel) const {
    const float* m = audio.lastMix();
    int n = audio.lastMixFrames();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += double(m[2 * i + channel]) * m[2 * i + channel];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
  }
  double Level() const { return std::sqrt(0.5 * (Rms(0) * Rms(0) + Rms(1) * Rms(1))); }
  /// True when every sample of the last mix is exactly zero.
  bool ExactSilence() const {
    const float* m = audio.lastMix();
    for (int i = 0; i < 2 * audio.lastMixFrames(); ++i)
      if (m[i] != 0.0f) return false;
    return audio.lastMixFrames() > 0;
  }

  Scene scene{"audio test", 7};
  AudioSystem audio;
  FrameLoop loop;
  GameObject* ears = nullptr;
};

}  // namespace zn::test
