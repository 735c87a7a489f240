#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace zn::synth {

float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) * (2.0f / 4294967295.0f) - 1.0f;
}

float Noise::Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

float OnePole::Low(float x, float cutoffHz) {
  float a = 1.0f - std::exp(-kTwoPi * std::max(cutoffHz, 1.0f) * kDt);
  z += a * (x - z);
  return z;
}

float Svf::Band(float x, float hz, float q) {
  float f = 2.0f * std::sin(3.14159265f * std::min(hz, kRate * 0.2f) * kDt);
  float damp = 1.0f / std::clamp(q, 0.5f, 20.0f);
  float high = x - low - damp * band;
  band += f * high;
  low += f * band;
  return band;
}

float Phase::Step(float hz) {
  float was = p;
  p += hz * kDt;
  p -= std::floor(p);
  return was;
}

float Sine(float phase) { return std::sin(kTwoPi * phase); }
float Saw(float phase) { return 2.0f * phase - 1.0f; }
float Square(float phase, float duty) { return phase < duty ? 1.0f : -1.0f; }
float Triangle(float phase) { return 1.0f - 4.0f * std::fabs(phase - 0.5f); }

float Decay(float t, float tau) { return std::exp(-t / tau); }

float Hit(float t, float attack, float tau) {
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

std::vector<float> Buffer(float seconds) {
  return std::vector<float>(static_cast<size_t>(std::max(seconds, 0.0f) * kRate), 0.0f);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 1e-9f) return;
  float g = peak / m;
  for (float& v : s) v *= g;
}

void MakeLoop(std::vector<float>& s, float fadeSeconds) {
  size_t fade = std::min(static_cast<size_t>(fadeSeconds * kRate), s.size() / 2);
  if (fade == 0) return;
  size_t keep = s.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[i] * w + s[keep + i] * (1.0f - w);
  }
  s.resize(keep);
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
  for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

void Declick(std::vector<float>& s, float seconds) {
  size_t n = std::min(static_cast<size_t>(seconds * kRate), s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= w;
    s[s.size() - 1 - i] *= w;
  }
}

float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

}  // namespace zn::synth
