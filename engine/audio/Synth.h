#pragma once
// Building blocks for the game's synthesised sounds: deterministic noise, oscillators,
// filters and buffer helpers. Everything works on mono float buffers at kRate. The per-sample
// helpers are inline: start-up synthesis runs tens of millions of them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zn::synth {

/// Sample rate of every synthesised clip, Hz.
inline constexpr int kRate = 32000;
inline constexpr float kDt = 1.0f / static_cast<float>(kRate);
inline constexpr float kTwoPi = 6.28318530718f;
inline constexpr int kSineSize = 4096;

/// One period of sine in kSineSize + 1 entries (the last repeats the first); filled during
/// static initialisation.
extern float gSineTable[kSineSize + 1];

/// White noise in [−1, 1] from a fixed seed (xorshift32), the same on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) * (2.0f / 4294967295.0f) - 1.0f;
  }
  /// Uniform in [lo, hi].
  float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

 private:
  uint32_t state_;
};

/// x minus its floor, in [0, 1) (|x| < 2^31); cheaper than std::floor on baseline x86-64.
inline float Fract(float x) {
  float f = x - static_cast<float>(static_cast<int32_t>(x));
  return f < 0.0f ? f + 1.0f : f;
}

/// Sine of a phase in cycles (any value; whole cycles are dropped), by interpolated table.
inline float Sine(float phase) {
  float x = Fract(phase) * kSineSize;
  int i = static_cast<int>(x);
  const float* v = gSineTable;
  return v[i] + (v[i + 1] - v[i]) * (x - static_cast<float>(i));
}
inline float Saw(float phase) { return 2.0f * phase - 1.0f; }
inline float Square(float phase, float duty = 0.5f) { return phase < duty ? 1.0f : -1.0f; }
inline float Triangle(float phase) { return 1.0f - 4.0f * std::fabs(phase - 0.5f); }

/// e^x to about 1e-6 relative, 0 below x = −80; for envelopes.
inline float FastExp(float x) {
  if (x < -80.0f) return 0.0f;
  if (x > 80.0f) x = 80.0f;
  float y = x * 1.44269504f;  // log2(e)
  float f = Fract(y);
  float i = y - f;
  // 2^f on [0, 1), fifth-order fit.
  float p = 1.0f + f * (0.69314718f + f * (0.24022652f + f * (0.05550411f + f * (0.00961813f + f * 0.00133336f))));
  int32_t bits = (static_cast<int32_t>(i) + 127) << 23;
  float scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return p * scale;
}

/// One-pole low-pass; High() returns the input minus the low part.
struct OnePole {
  float z = 0.0f;
  /// The smoothing coefficient for a cutoff, for LowAt with a fixed cutoff.
  static float Coefficient(float cutoffHz) {
    float w = kTwoPi * (cutoffHz > 1.0f ? cutoffHz : 1.0f) * kDt;
    return w / (1.0f + w);
  }
  float Low(float x, float cutoffHz) { return LowAt(x, Coefficient(cutoffHz)); }
  float LowAt(float x, float coefficient) {
    z += coefficient * (x - z);
    return z;
  }
  float High(float x, float cutoffHz) { return x - Low(x, cutoffHz); }
};

/// State-variable filter (two poles) with band, low and high outputs; q in [0.5, 20].
struct Svf {
  float low = 0.0f, band = 0.0f;
  /// The tuning coefficient for a centre frequency, for BandAt with a fixed centre.
  static float Coefficient(float hz) { return 2.0f * Sine(0.5f * (hz < kRate * 0.2f ? hz : kRate * 0.2f) * kDt); }
  /// Advances one sample; returns the band-pass output.
  float Band(float x, float hz, float q) { return BandAt(x, Coefficient(hz), q); }
  float BandAt(float x, float coefficient, float q) {
    float damp = 1.0f / (q < 0.5f ? 0.5f : q > 20.0f ? 20.0f : q);
    float high = x - low - damp * band;
    band += coefficient * high;
    low += coefficient * band;
    return band;
  }
};

/// Oscillator phase in cycles; Step advances by hz and returns the phase before the step.
struct Phase {
  float p = 0.0f;
  float Step(float hz) {
    float was = p;
    p = Fract(p + hz * kDt);
    return was;
  }
};

/// exp(−t / tau): a decay envelope, 1 at t = 0.
inline float Decay(float t, float tau) { return FastExp(-t / tau); }
/// Linear rise over attack seconds, then exponential decay with tau.
inline float Hit(float t, float attack, float tau) {
  return t < attack ? t / attack : FastExp(-(t - attack) / tau);
}

/// A zeroed buffer of the given length in seconds.
std::vector<float> Buffer(float seconds);
/// Scales so that the largest magnitude is `peak` (silence stays silent).
void Normalize(std::vector<float>& s, float peak);
/// Makes a seamless loop: the last `fadeSeconds` are blended into the start and cut off.
void MakeLoop(std::vector<float>& s, float fadeSeconds);
/// Adds `src` × gain into dst starting at sample `at` (clipped to dst's end).
void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain);
/// Short linear fades at both ends so a one-shot starts and stops without a click.
void Declick(std::vector<float>& s, float seconds = 0.002f);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(int midi);

}  // namespace zn::synth
