// The game's music: short looping-friendly tunes made from a chord progression, a bass line,
// an arpeggio, a pentatonic melody and a drum pattern.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"

namespace zn {

namespace {

using namespace synth;

struct Chord {
  int root;  // semitones above the key
  bool minor;
};

struct Tune {
  const char* name;
  float bpm;
  int key;  // MIDI note of the key's root, around the middle octave
  Chord chords[4];
  bool drums;
  uint32_t seed;
};

void Note(std::vector<float>& out, float at, float length, float hz, float gain, int shape, float tau,
          float cutoff) {
  size_t start = static_cast<size_t>(at * kRate);
  // Past 10 time constants the note is below −86 dB: stop there.
  size_t n = static_cast<size_t>(std::min(length, 10.0f * tau) * kRate);
  Phase ph;
  OnePole lp;
  const float fall = FastExp(-kDt / tau);
  const float smooth = OnePole::Coefficient(cutoff);
  float decay = 1.0f;
  for (size_t i = 0; i < n && start + i < out.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    float p = ph.Step(hz);
    float v = shape == 0 ? Triangle(p) : shape == 1 ? Square(p, 0.25f) : Saw(p);
    float env = std::min(t / 0.01f, 1.0f) * decay * std::min((length - t) / 0.02f, 1.0f);
    decay *= fall;
    out[start + i] += lp.LowAt(v, smooth) * gain * env;
  }
}

/// The three drum sounds of a kit, made once per tune and mixed in at each hit.
struct Kit {
  std::vector<float> kick, snare, hat;
  explicit Kit(uint32_t seed) : kick(Buffer(0.3f)), snare(Buffer(0.2f)), hat(Buffer(0.05f)) {
    Noise n(seed);
    Phase ph;
    for (size_t i = 0; i < kick.size(); ++i) {
      float t = static_cast<float>(i) * kDt;
      kick[i] = Sine(ph.Step(45.0f + 110.0f * Decay(t, 0.03f))) * Decay(t, 0.12f) * 0.9f;
    }
    Svf band;
    Phase body;
    for (size_t i = 0; i < snare.size(); ++i) {
      float t = static_cast<float>(i) * kDt;
      snare[i] = (band.Band(n.Next(), 1800.0f, 0.8f) * 1.2f + 0.4f * Sine(body.Step(185.0f))) * Decay(t, 0.06f) * 0.6f;
    }
    OnePole hp;
    for (size_t i = 0; i < hat.size(); ++i)
      hat[i] = hp.High(n.Next(), 6000.0f) * Decay(static_cast<float>(i) * kDt, 0.012f) * 0.25f;
  }
};

ClipRef Render(const Tune& tune) {
  const float beat = 60.0f / tune.bpm;
  const float bar = 4.0f * beat;
  // The backing (pad, bass, arpeggio, drums) is a four-bar phrase played twice; the melody
  // runs on through all eight bars.
  const int phrase = 4;
  auto out = Buffer(bar * static_cast<float>(2 * phrase) + 0.5f);
  Noise n(tune.seed);
  Kit kit(tune.seed + 1);
  const int pentatonicMinor[] = {0, 3, 5, 7, 10, 12, 15, 17};
  auto hit = [&](const std::vector<float>& drum, float at) { MixInto(out, drum, static_cast<size_t>(at * kRate), 1.0f); };
  for (int b = 0; b < phrase; ++b) {
    const Chord& c = tune.chords[b % 4];
    float t0 = bar * static_cast<float>(b);
    int root = tune.key + c.root;
    int third = c.minor ? 3 : 4;
    const int tones[] = {0, third, 7, 12};
    for (int k = 0; k < 3; ++k)
      Note(out, t0, bar, NoteHz(root - 12 + tones[k]), 0.08f, 2, 4.0f, 900.0f);
    for (int q = 0; q < 4; ++q)
      Note(out, t0 + beat * q, beat * 0.9f, NoteHz(root - 24 + (q == 3 ? 7 : 0)), 0.35f, 0, 0.3f, 600.0f);
    for (int s = 0; s < 16; ++s)
      Note(out, t0 + beat * 0.25f * s, beat * 0.25f, NoteHz(root + 12 + tones[s % 4]), 0.06f, 1, 0.06f, 3000.0f);
    for (int e = 0; e < 8; ++e) {
      float at = t0 + beat * 0.5f * e;
      hit(kit.hat, at);
      if (!tune.drums) continue;
      if (e == 0 || e == 4 || (e == 7 && b % 2 == 1)) hit(kit.kick, at);
      if (e == 2 || e == 6) hit(kit.snare, at);
    }
  }
  size_t phraseSamples = static_cast<size_t>(bar * phrase * kRate);
  for (size_t i = 0; i < phraseSamples && phraseSamples + i < out.size(); ++i) out[phraseSamples + i] += out[i];
  // Melody: a random walk on the minor pentatonic of the key, in eighths and quarters.
  int melody = 3;
  for (int b = 0; b < 2 * phrase; ++b) {
    float t0 = bar * static_cast<float>(b), t = 0.0f;
    while (t < bar - 1e-3f) {
      float len = n.Next() > 0.2f ? beat * 0.5f : beat;
      melody = std::clamp(melody + static_cast<int>(std::lround(n.Range(-2.0f, 2.0f))), 0, 7);
      if (n.Next() > -0.6f)
        Note(out, t0 + t, len * 0.95f, NoteHz(tune.key + 12 + pentatonicMinor[melody]), 0.16f, 0, 0.5f, 4000.0f);
      t += len;
    }
  }
  Normalize(out, 0.8f);
  Declick(out, 0.01f);
  return AudioClip::FromFloat(tune.name, 1, kRate, std::move(out));
}

}  // namespace

void SynthesizeTune(SoundBank& bank, int which) {
  static const Tune tunes[kTuneCount] = {
      {"music_1", 112.0f, 57, {{0, true}, {8, false}, {3, false}, {10, false}}, true, 201},
      {"music_2", 96.0f, 62, {{0, true}, {8, false}, {5, true}, {7, false}}, true, 202},
      {"music_3", 128.0f, 52, {{0, true}, {8, false}, {10, false}, {7, true}}, true, 203},
      {"music_menu", 84.0f, 60, {{0, false}, {9, true}, {5, false}, {7, false}}, false, 204},
  };
  if (which < 0 || which >= kTuneCount) return;
  bank.Add(tunes[which].name, Render(tunes[which]));
}

}  // namespace zn
