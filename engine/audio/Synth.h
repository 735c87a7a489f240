#pragma once
// Building blocks for the game's synthesised sounds: deterministic noise, oscillators,
// filters and buffer helpers. Everything works on mono float buffers at kRate.
#include <cstdint>
#include <vector>

namespace zn::synth {

/// Sample rate of every synthesised clip, Hz.
inline constexpr int kRate = 32000;
inline constexpr float kDt = 1.0f / static_cast<float>(kRate);
inline constexpr float kTwoPi = 6.28318530718f;

/// White noise in [−1, 1] from a fixed seed (xorshift32), the same on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next();
  /// Uniform in [lo, hi].
  float Range(float lo, float hi);

 private:
  uint32_t state_;
};

/// One-pole low-pass; High() returns the input minus the low part.
struct OnePole {
  float z = 0.0f;
  float Low(float x, float cutoffHz);
  float High(float x, float cutoffHz) { return x - Low(x, cutoffHz); }
};

/// State-variable filter (two poles) with band, low and high outputs; q in [0.5, 20].
struct Svf {
  float low = 0.0f, band = 0.0f;
  /// Advances one sample; returns the band-pass output.
  float Band(float x, float hz, float q);
};

/// Oscillator phase in cycles; Step advances by hz and returns the phase before the step.
struct Phase {
  float p = 0.0f;
  float Step(float hz);
};
float Sine(float phase);
float Saw(float phase);
float Square(float phase, float duty = 0.5f);
float Triangle(float phase);

/// exp(−t / tau): a decay envelope, 1 at t = 0.
float Decay(float t, float tau);
/// Linear rise over attack seconds, then exponential decay with tau.
float Hit(float t, float attack, float tau);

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
