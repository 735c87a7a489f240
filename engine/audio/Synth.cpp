/*
 * Fills the shared sine table and implements the whole-buffer steps applied to synthesised
 * samples. Buffers are changed in place, and lengths in seconds become sample counts through
 * kRate.
 */
#include "engine/audio/Synth.h"

#include <algorithm>

namespace zn::synth {

float gSineTable[kSineSize + 1];

namespace {
// The initialiser exists for its side effect, so sine lookups made before it runs, during static
// initialisation, would read zeros.
const bool kSineTableFilled = [] {
  for (int i = 0; i <= kSineSize; ++i)
    gSineTable[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / kSineSize));
  return true;
}();
}  // namespace

std::vector<float> Buffer(float seconds) {
  return std::vector<float>(static_cast<size_t>(std::max(seconds, 0.0f) * kRate), 0.0f);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Near silence is left alone, which also avoids dividing by zero.
  if (m <= 1e-9f) return;
  float g = peak / m;
  for (float& v : s) v *= g;
}

void MakeLoop(std::vector<float>& s, float fadeSeconds) {
  size_t fade = std::min(static_cast<size_t>(fadeSeconds * kRate), s.size() / 2);
  if (fade == 0) return;
  size_t keep = s.size() - fade;
  // With 100 samples and a fade of 10, keep is 90: s[0] becomes the old s[90], which naturally
  // follows the new last sample s[89].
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
  // Capped at half the buffer so the two ramps never overlap.
  size_t n = std::min(static_cast<size_t>(seconds * kRate), s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= w;
    s[s.size() - 1 - i] *= w;
  }
}

float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

}  // namespace zn::synth
