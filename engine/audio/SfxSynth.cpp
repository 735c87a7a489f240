// The game's sound effects, made from noise, oscillators and filters.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"

namespace zn {

namespace {

using namespace synth;

// Takes the samples by value, so a caller can pass a buffer and go on using it. A looping clip
// skips Declick, which leaves its two ends as the generator made them to meet at the wrap.
ClipRef Clip(const std::string& name, std::vector<float> s, float peak, bool loop = false) {
  Normalize(s, peak);
  if (!loop) Declick(s);
  return AudioClip::FromFloat(name, 1, kRate, std::move(s));
}

/// A gun report: a crack of filtered noise whose brightness falls, over a falling low thump.
struct Shot {
  // Times (length, the two taus) are in seconds, brightness and thumpHz in Hz; thumpMix and tail
  // are gains relative to the crack. Callers fill this by position, so the field order must not
  // change.
  float length, noiseTau, brightStart, brightEnd, thumpHz, thumpTau, thumpMix, tail;
};

std::vector<float> MakeShot(const Shot& p, uint32_t seed) {
  auto s = Buffer(p.length);
  Noise n(seed);
  OnePole lp, lp2, hp;
  Phase thump;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    float bright = p.brightEnd + (p.brightStart - p.brightEnd) * Decay(t, p.noiseTau * 1.5f);
    // Two low-passes in series cut the highs more steeply than one; the second sits at 1.5 times
    // the moving cutoff.
    float crack = lp2.Low(lp.Low(n.Next(), bright), bright * 1.5f);
    crack = hp.High(crack, 60.0f);
    // The tail is a second, quieter decay six times as long as the main one. A tail of 0 leaves
    // the bare crack, as the rocket's launch pop does.
    float env = Hit(t, 0.0008f, p.noiseTau) + p.tail * Decay(t, p.noiseTau * 6.0f);
    // The thump's pitch drops towards 60% of thumpHz: for the pistol, from 160 Hz to 96 Hz.
    float body = Sine(thump.Step(p.thumpHz * (0.6f + 0.4f * Decay(t, 0.03f)))) * Decay(t, p.thumpTau);
    s[i] = crack * env + p.thumpMix * body;
  }
  return s;
}

/// A metallic ring: a few inharmonic partials over a click.
std::vector<float> MakeClank(float length, float baseHz, float tau, uint32_t seed) {
  auto s = Buffer(length);
  Noise n(seed);
  const float ratios[] = {1.0f, 1.58f, 2.47f, 3.31f};
  Phase ph[4];
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    float v = n.Next() * Decay(t, 0.002f);
    // Higher partials are quieter and die sooner: the fourth has a quarter of the first one's
    // level and decay time. A base of 1800 Hz gives 1800, 2844, 4446 and 5958 Hz.
    for (int k = 0; k < 4; ++k) v += Sine(ph[k].Step(baseHz * ratios[k])) * Decay(t, tau / (1.0f + k)) / (1.0f + k);
    s[i] = v;
  }
  return s;
}

/// A dull knock of low-passed noise and a short sine (footsteps, body hits, doors).
std::vector<float> MakeThud(float length, float cutoff, float toneHz, float tau, uint32_t seed) {
  auto s = Buffer(length);
  Noise n(seed);
  OnePole lp;
  Phase tone;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    // The tone slides down to 70% of toneHz by the end, so 90 Hz finishes at 63 Hz. One envelope
    // shapes noise and tone together.
    s[i] = (lp.Low(n.Next(), cutoff) * 2.0f + 0.6f * Sine(tone.Step(toneHz * (1.0f - 0.3f * t / length)))) *
           Hit(t, 0.002f, tau);
  }
  return s;
}

/// A voice: a buzzing saw at a wandering pitch through two formant filters.
struct VoiceShape {
  // Pitches, wobble rate and formants are in Hz, length and attack in seconds, and wobbleDepth is
  // a fraction of the pitch. The attack must be above zero because the envelope divides by it.
  float length, pitchStart, pitchEnd, wobbleHz, wobbleDepth, formant1, formant2, breath, attack;
};

std::vector<float> MakeVoice(const VoiceShape& p, uint32_t seed) {
  auto s = Buffer(p.length);
  Noise n(seed);
  Svf f1, f2;
  Phase osc, wob;
  OnePole rough;
  // The formants stay fixed for the whole sound, so their coefficients are worked out once,
  // outside the sample loop.
  const float c1 = Svf::Coefficient(p.formant1), c2 = Svf::Coefficient(p.formant2);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    float u = t / p.length;
    // Slowly varying noise makes the pitch wander irregularly. It is scaled by wobbleDepth along
    // with the sine, so a depth of 0 gives a perfectly steady glide.
    float jitter = rough.Low(n.Next(), 8.0f) * 6.0f;
    float hz = (p.pitchStart + (p.pitchEnd - p.pitchStart) * u) *
               (1.0f + p.wobbleDepth * (Sine(wob.Step(p.wobbleHz)) + jitter));
    float src = Saw(osc.Step(hz)) + p.breath * n.Next();
    float v = f1.BandAt(src, c1, 4.0f) + 0.7f * f2.BandAt(src, c2, 6.0f);
    // The release takes the last 0.15 s whatever the length: a 0.28 s grunt starts fading at 0.13
    // s. A voice shorter than 0.15 s would never reach full level.
    float env = std::min(t / p.attack, 1.0f) * std::min((p.length - t) / 0.15f, 1.0f);
    s[i] = v * env;
  }
  return s;
}

/// Adds "<prefix>1", "<prefix>2", ... one voice per shape, seeds counting up from `seed`.
template <size_t N>
void AddVoices(SoundBank& bank, const std::string& prefix, const VoiceShape (&shapes)[N], uint32_t seed, float peak) {
  // N is deduced from the array, so a shape added to a table yields one more numbered clip. Three
  // groans from seed 80 use seeds 80, 81 and 82.
  for (size_t k = 0; k < N; ++k) {
    std::string name = prefix + std::to_string(k + 1);
    bank.Add(name, Clip(name, MakeVoice(shapes[k], seed + static_cast<uint32_t>(k)), peak));
  }
}

/// An engine: harmonics of the firing rate with a rough, pulsing texture. One second long, a
/// whole number of periods for a whole-number firing rate, so it loops cleanly; the source's
/// pitch follows the revs.
std::vector<float> MakeEngine(float firingHz, int harmonics, float roughness, float cutoff, uint32_t seed) {
  auto s = Buffer(1.1f);
  Noise n(seed);
  OnePole lp, grit;
  Phase ph;
  for (size_t i = 0; i < s.size(); ++i) {
    float p = ph.Step(firingHz);
    float v = 0.0f;
    // Every harmonic is read from the one phase, so they stay locked together; harmonic k has
    // level 1/k. At 40 Hz with 6 harmonics the tones run from 40 to 240 Hz.
    for (int k = 1; k <= harmonics; ++k) v += Sine(p * static_cast<float>(k)) / static_cast<float>(k);
    // The pulse swings between 0 and 1 once per firing, so the noise comes in bursts in step with
    // the engine instead of as a steady hiss.
    float pulse = 0.5f + 0.5f * Sine(p);
    v += roughness * grit.Low(n.Next(), cutoff) * 3.0f * pulse;
    s[i] = lp.Low(v, cutoff);
  }
  MakeLoop(s, 0.1f);  // keeps exactly one second: the tones line up, the noise is blended
  return s;
}

/// Band-limited noise with a slow random swell, made loopable (flame, tyres on gravel, wind).
std::vector<float> MakeRumble(float seconds, float centreHz, float q, float swellHz, uint32_t seed) {
  // The extra 0.2 s is the overlap that MakeLoop blends away below; the two figures must stay
  // equal for the loop to last the requested time.
  auto s = Buffer(seconds + 0.2f);
  Noise n(seed);
  Svf band;
  OnePole swell;
  const float c = Svf::Coefficient(centreHz), slow = OnePole::Coefficient(swellHz);
  for (size_t i = 0; i < s.size(); ++i) {
    // The absolute value keeps the swell from inverting or cancelling the sound: the level never
    // falls below 0.6.
    float amp = 0.6f + 3.0f * std::fabs(swell.LowAt(n.Next(), slow));
    s[i] = band.BandAt(n.Next(), c, q) * amp;
  }
  MakeLoop(s, 0.2f);
  return s;
}

// Noise through a band whose centre moves in a straight line from hzStart to hzEnd. The half-sine
// envelope is zero at both ends and loudest in the middle, so a 400 to 1800 Hz sweep peaks at 1100
// Hz. Equal frequencies give a plain burst of noise.
std::vector<float> MakeSweep(float length, float hzStart, float hzEnd, float q, uint32_t seed) {
  auto s = Buffer(length);
  Noise n(seed);
  Svf band;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) * kDt, u = t / length;
    s[i] = band.Band(n.Next(), hzStart + (hzEnd - hzStart) * u, q) * std::sin(3.14159265f * u);
  }
  return s;
}

// Plays (Hz, gain) pairs one after another, each with a softer octave above it. noteLength only
// spaces the starts: a note rings on under the later ones to the end of the buffer. The extra four
// taus let the last note die away, so two notes at 0.08 s with tau 0.12 take 0.64 s.
std::vector<float> MakeTones(const std::vector<std::pair<float, float>>& notes, float noteLength, float tau) {
  auto s = Buffer(noteLength * static_cast<float>(notes.size()) + tau * 4.0f);
  for (size_t k = 0; k < notes.size(); ++k) {
    size_t at = static_cast<size_t>(noteLength * static_cast<float>(k) * kRate);
    Phase a, b;
    for (size_t i = at; i < s.size(); ++i) {
      float t = static_cast<float>(i - at) * kDt;
      s[i] += (Sine(a.Step(notes[k].first)) + 0.3f * Sine(b.Step(notes[k].first * 2.0f))) * notes[k].second *
              Hit(t, 0.003f, tau);
    }
  }
  return s;
}

}  // namespace

void SynthesizeGuns(SoundBank& bank) {
  bank.Add("gun_pistol", Clip("gun_pistol", MakeShot({0.45f, 0.035f, 7000, 1200, 160, 0.04f, 0.6f, 0.08f}, 11), 0.9f));
  bank.Add("gun_rifle", Clip("gun_rifle", MakeShot({0.6f, 0.05f, 9000, 1500, 110, 0.06f, 0.7f, 0.12f}, 12), 0.95f));
  bank.Add("gun_shotgun", Clip("gun_shotgun", MakeShot({0.8f, 0.08f, 5000, 700, 80, 0.09f, 0.9f, 0.15f}, 13), 0.95f));
  auto minigunShot = MakeShot({0.1f, 0.018f, 8000, 2000, 140, 0.02f, 0.5f, 0.05f}, 14);
  // The buffer is copied into Clip rather than moved, because the firing loop below mixes the same
  // shot again.
  bank.Add("gun_minigun", Clip("gun_minigun", minigunShot, 0.8f));

  // Minigun: spin-up, a firing loop (20 shots a second over a motor whine), spin-down.
  auto whine = [](float seconds, float hzFrom, float hzTo) {
    auto s = Buffer(seconds);
    Phase ph;
    for (size_t i = 0; i < s.size(); ++i) {
      float u = static_cast<float>(i) / static_cast<float>(s.size());
      // The level ramps up over the first eighth of the sound, which is 0.1 s of the 0.8 s
      // spin-up.
      s[i] = (Saw(ph.Step(hzFrom + (hzTo - hzFrom) * u)) * 0.3f) * std::min(u * 8.0f, 1.0f);
    }
    return s;
  };
  bank.Add("minigun_spinup", Clip("minigun_spinup", whine(0.8f, 60, 220), 0.5f));
  bank.Add("minigun_spindown", Clip("minigun_spindown", whine(1.0f, 220, 40), 0.5f));
  // The loop holds 220 Hz, the pitch where the spin-up ends and the spin-down begins, so the three
  // clips join without a jump in pitch.
  auto loop = whine(1.0f, 220, 220);
  for (auto& v : loop) v *= 0.5f;
  // Shots start 0.05 s apart but last 0.1 s, so each one overlaps the next.
  for (int k = 0; k < 20; ++k) MixInto(loop, minigunShot, static_cast<size_t>(k * kRate / 20), 1.0f);
  bank.Add("minigun_loop", Clip("minigun_loop", loop, 0.9f, true));

  // Rocket: a pop, then the motor's roar fading into the distance.
  auto rocket = MakeShot({1.4f, 0.04f, 4000, 800, 90, 0.05f, 0.6f, 0.0f}, 15);
  auto roar = MakeRumble(1.4f, 700.0f, 0.8f, 3.0f, 16);
  for (size_t i = 0; i < roar.size(); ++i) {
    float t = static_cast<float>(i) * kDt;
    // The slow 0.08 s attack leaves the launch pop in the clear before the roar swells over it.
    roar[i] *= 0.25f * Hit(t, 0.08f, 0.5f);
  }
  MixInto(rocket, roar, 0, 1.0f);
  bank.Add("gun_rocket", Clip("gun_rocket", rocket, 0.95f));
  bank.Add("gun_grenade_launcher",
           Clip("gun_grenade_launcher", MakeShot({0.5f, 0.02f, 2500, 400, 70, 0.12f, 1.4f, 0.05f}, 17), 0.9f));

  auto flame = MakeRumble(2.0f, 500.0f, 0.7f, 6.0f, 18);
  auto hiss = MakeRumble(2.0f, 3000.0f, 1.0f, 2.0f, 19);
  // Both layers are two-second loops laid at offset 0, so their wraps coincide and the sum still
  // loops.
  MixInto(flame, hiss, 0, 0.3f);
  bank.Add("flame_loop", Clip("flame_loop", flame, 0.7f, true));

  auto reload = MakeClank(0.5f, 1800.0f, 0.03f, 20);
  // The second, lower clank starts at 0.28 s and lasts 0.2 s, so it ends inside the 0.5 s buffer.
  MixInto(reload, MakeClank(0.2f, 1400.0f, 0.04f, 21), static_cast<size_t>(0.28f * kRate), 1.0f);
  bank.Add("gun_reload", Clip("gun_reload", reload, 0.6f));
  bank.Add("gun_empty", Clip("gun_empty", MakeClank(0.12f, 2600.0f, 0.015f, 22), 0.5f));
  bank.Add("punch_swing", Clip("punch_swing", MakeSweep(0.25f, 400.0f, 1800.0f, 1.5f, 23), 0.5f));
  bank.Add("punch_hit", Clip("punch_hit", MakeThud(0.2f, 500.0f, 90.0f, 0.05f, 24), 0.8f));
}

void SynthesizeWorld(SoundBank& bank) {
  bank.Add("impact_flesh", Clip("impact_flesh", MakeThud(0.18f, 700.0f, 110.0f, 0.04f, 30), 0.7f));
  bank.Add("impact_metal", Clip("impact_metal", MakeClank(0.5f, 900.0f, 0.15f, 31), 0.6f));
  bank.Add("impact_concrete", Clip("impact_concrete", MakeShot({0.15f, 0.015f, 5000, 1500, 200, 0.01f, 0.2f, 0.0f}, 32), 0.6f));
  // The four steps differ in more than their noise: the cutoff climbs 500, 650, 800, 950 Hz and
  // the tone 70, 78, 86, 94 Hz.
  for (int k = 0; k < 4; ++k) {
    std::string name = "footstep_" + std::to_string(k + 1);
    bank.Add(name, Clip(name, MakeThud(0.12f, 500.0f + 150.0f * k, 70.0f + 8.0f * k, 0.025f, 40 + k), 0.5f));
  }

  // Explosion: a bright blast collapsing into a long low rumble.
  auto boom = Buffer(2.5f);
  {
    Noise n(50);
    OnePole lp, lp2;
    Phase sub;
    for (size_t i = 0; i < boom.size(); ++i) {
      float t = static_cast<float>(i) * kDt;
      // The cutoff falls from 4150 Hz towards 150 Hz, which turns the blast into a rumble; the sub
      // tone below sinks from 68 Hz towards 38 Hz.
      float cutoff = 150.0f + 4000.0f * Decay(t, 0.15f);
      float v = lp2.Low(lp.Low(n.Next(), cutoff), cutoff) * 3.0f * Hit(t, 0.004f, 0.5f);
      v += Sine(sub.Step(38.0f + 30.0f * Decay(t, 0.2f))) * Hit(t, 0.01f, 0.35f);
      boom[i] = v;
    }
  }
  bank.Add("explosion", Clip("explosion", boom, 1.0f));
  auto crash = MakeClank(0.9f, 420.0f, 0.2f, 51);
  MixInto(crash, MakeThud(0.4f, 900.0f, 60.0f, 0.1f, 52), 0, 1.5f);
  bank.Add("car_crash", Clip("car_crash", crash, 0.9f));

  bank.Add("engine_car", Clip("engine_car", MakeEngine(40.0f, 6, 0.4f, 900.0f, 60), 0.6f, true));
  bank.Add("engine_bike", Clip("engine_bike", MakeEngine(55.0f, 8, 0.6f, 1600.0f, 61), 0.6f, true));
  bank.Add("engine_tank", Clip("engine_tank", MakeEngine(25.0f, 5, 0.8f, 500.0f, 62), 0.7f, true));
  auto heli = MakeEngine(12.0f, 3, 1.5f, 400.0f, 63);
  {
    Phase turbine;
    // This tone is added after the loop was made, so nothing blends its ends: 900 Hz wraps
    // smoothly only because it completes whole cycles in one second.
    for (auto& v : heli) v += 0.05f * Sine(turbine.Step(900.0f));
  }
  bank.Add("engine_helicopter", Clip("engine_helicopter", heli, 0.7f, true));
  bank.Add("nitro", Clip("nitro", MakeRumble(1.0f, 2500.0f, 0.6f, 4.0f, 64), 0.5f, true));

  // Tyre squeal: a resonant band of noise with a wavering whistle.
  auto skid = MakeRumble(1.0f, 1100.0f, 8.0f, 5.0f, 70);
  {
    Phase squeal, vib;
    // Whole cycles in the one-second loop, so the whistle wraps without a step.
    for (auto& v : skid) v += 0.15f * Sine(squeal.Step(950.0f + 25.0f * Sine(vib.Step(7.0f))));
  }
  bank.Add("skid", Clip("skid", skid, 0.6f, true));
  bank.Add("tyres_gravel", Clip("tyres_gravel", MakeRumble(1.0f, 350.0f, 0.6f, 20.0f, 71), 0.4f, true));
}

void SynthesizeZombies(SoundBank& bank) {
  // Groans glide from 80–110 Hz down to 70–85 Hz with a slow wobble, while the screams below lie
  // between 380 and 520 Hz and waver at 9 to 12 Hz.
  const VoiceShape groans[] = {
      {1.4f, 95, 80, 2.5f, 0.05f, 480, 1100, 0.4f, 0.25f},
      {1.8f, 80, 70, 1.5f, 0.08f, 420, 950, 0.5f, 0.35f},
      {1.1f, 110, 85, 3.5f, 0.06f, 550, 1300, 0.3f, 0.15f},
  };
  AddVoices(bank, "zombie_groan_", groans, 80, 0.7f);
  const VoiceShape screams[] = {
      {0.9f, 420, 520, 9.0f, 0.04f, 900, 2600, 0.6f, 0.05f},
      {0.7f, 520, 380, 12.0f, 0.05f, 1100, 2900, 0.7f, 0.03f},
  };
  AddVoices(bank, "zombie_scream_", screams, 90, 0.8f);
  bank.Add("zombie_death", Clip("zombie_death", MakeVoice({1.2f, 140, 55, 4.0f, 0.07f, 500, 1000, 0.5f, 0.02f}, 95), 0.8f));
  bank.Add("zombie_burn", Clip("zombie_burn", MakeVoice({1.0f, 300, 200, 14.0f, 0.08f, 800, 2200, 0.9f, 0.05f}, 96), 0.7f));
}

void SynthesizePeople(SoundBank& bank) {
  // Short grunts when hurt, longer cries when burning or dying: a human range, lower than the
  // zombies' screams and higher than their groans.
  const VoiceShape hurt[] = {
      {0.28f, 190, 150, 6.0f, 0.03f, 700, 1800, 0.35f, 0.01f},
      {0.34f, 170, 130, 5.0f, 0.04f, 650, 1600, 0.40f, 0.01f},
      {0.24f, 210, 160, 7.0f, 0.03f, 750, 1900, 0.30f, 0.01f},
  };
  AddVoices(bank, "voice_hurt_", hurt, 120, 0.7f);
  // These stay between 300 and 410 Hz, with shallower wobble and less breath than the zombie
  // screams.
  const VoiceShape screams[] = {
      {0.8f, 330, 410, 7.0f, 0.03f, 850, 2300, 0.45f, 0.03f},
      {0.7f, 380, 300, 9.0f, 0.04f, 900, 2500, 0.50f, 0.03f},
  };
  AddVoices(bank, "voice_scream_", screams, 125, 0.8f);
  const VoiceShape deaths[] = {
      {0.9f, 200, 90, 3.0f, 0.05f, 600, 1400, 0.45f, 0.02f},
      {1.1f, 170, 80, 2.5f, 0.06f, 550, 1300, 0.50f, 0.02f},
  };
  AddVoices(bank, "voice_death_", deaths, 130, 0.8f);
  bank.Add("voice_burn", Clip("voice_burn", MakeVoice({1.0f, 360, 260, 12.0f, 0.07f, 850, 2400, 0.8f, 0.04f}, 135), 0.7f));
}

void SynthesizeInterface(SoundBank& bank) {
  // With a noteLength of 0 the buffer is just the four-tau ring-out, 0.048 s.
  bank.Add("ui_click", Clip("ui_click", MakeTones({{1900.0f, 1.0f}}, 0.0f, 0.012f), 0.5f));
  auto weaponClick = MakeClank(0.08f, 2200.0f, 0.01f, 100);
  // The second click starts at 0.03 s and lasts 0.05 s, filling the 0.08 s buffer exactly.
  MixInto(weaponClick, MakeClank(0.05f, 3100.0f, 0.008f, 101), static_cast<size_t>(0.03f * kRate), 1.0f);
  bank.Add("ui_weapon_click", Clip("ui_weapon_click", weaponClick, 0.5f));
  // Two notes five semitones apart, the higher one louder.
  bank.Add("coin", Clip("coin", MakeTones({{NoteHz(83), 0.8f}, {NoteHz(88), 1.0f}}, 0.08f, 0.12f), 0.6f));
  bank.Add("message", Clip("message", MakeTones({{NoteHz(76), 0.8f}, {NoteHz(81), 0.8f}, {NoteHz(84), 1.0f}}, 0.09f, 0.1f), 0.5f));
  // A mission won: a rising major arpeggio held on its top note.
  bank.Add("mission_win", Clip("mission_win",
                               MakeTones({{NoteHz(72), 0.8f}, {NoteHz(76), 0.8f}, {NoteHz(79), 0.9f}, {NoteHz(84), 1.0f}},
                                         0.12f, 0.45f),
                               0.7f));

  // Phone ring: two close tones trilling, twice, then a pause (loops).
  auto ring = Buffer(3.0f);
  {
    Phase a, b, trill;
    OnePole gateSmooth;  // a millisecond ramp on each on/off, so neither clicks
    const float ramp = OnePole::Coefficient(150.0f);
    for (size_t i = 0; i < ring.size(); ++i) {
      float t = static_cast<float>(i) * kDt;
      bool on = (t > 0.01f && t < 0.4f) || (t > 0.6f && t < 1.0f);
      // While on, the trill switches the level between 1 and 0.3 twenty times a second. The gate
      // is closed at the start and from 1 s to 3 s, so the clip wraps in silence.
      float gate = gateSmooth.LowAt(on ? (Square(trill.Step(20.0f)) > 0.0f ? 1.0f : 0.3f) : 0.0f, ramp);
      ring[i] = (Sine(a.Step(440.0f)) + Sine(b.Step(480.0f))) * gate;
    }
  }
  bank.Add("phone_ring", Clip("phone_ring", ring, 0.5f, true));

  // Typing: irregular key ticks, a loop played while dialogue text appears.
  auto typing = Buffer(1.0f);
  {
    Noise n(110);
    float at = 0.0f;
    // Stopping at 0.95 s leaves room for the last 0.03 s tick before the wrap. Gaps of 0.06 to
    // 0.12 s give roughly 8 to 16 ticks, and since the seed grows with the time, each tick has its
    // own noise.
    while (at < 0.95f) {
      MixInto(typing, MakeClank(0.03f, n.Range(2500.0f, 3500.0f), 0.004f, static_cast<uint32_t>(111 + at * 100)),
              static_cast<size_t>(at * kRate), n.Range(0.5f, 1.0f));
      at += n.Range(0.06f, 0.12f);
    }
  }
  bank.Add("typing", Clip("typing", typing, 0.4f, true));

  // Siren: a wail rising and falling every two seconds.
  auto siren = Buffer(2.0f);
  {
    Phase ph;
    for (size_t i = 0; i < siren.size(); ++i) {
      float u = static_cast<float>(i) / static_cast<float>(siren.size());
      // The pitch goes from 650 Hz up to 1300 Hz at one second and back. Its mean of 975 Hz makes
      // 1950 whole cycles in two seconds, so the phase also meets at the wrap.
      float hz = 650.0f + 650.0f * (0.5f - 0.5f * std::cos(6.28318530718f * u));
      // Reading ph.p does not advance the phase, so the square follows the triangle's pitch.
      siren[i] = Triangle(ph.Step(hz)) * 0.8f + 0.2f * Square(ph.p, 0.5f);
    }
  }
  bank.Add("siren", Clip("siren", siren, 0.5f, true));
  auto horn = Buffer(0.6f);
  {
    Phase a, b;
    OnePole lp;
    for (auto& v : horn) v = lp.Low(Square(a.Step(392.0f)) + Square(b.Step(494.0f)), 1800.0f);
  }
  bank.Add("horn", Clip("horn", horn, 0.6f));

  // Police radio: squelch, then muffled chatter in syllables, then squelch.
  for (int k = 0; k < 2; ++k) {
    auto radio = MakeVoice({1.6f, 170.0f + 30.0f * k, 150.0f, 5.0f, 0.15f, 900, 1800, 1.2f, 0.02f}, 120 + k);
    Noise n(130 + k);
    OnePole syll;
    // Slow noise at about 6 Hz drives the level, which breaks the steady voice into uneven
    // syllables; the 0.3 floor keeps it faintly audible between them.
    for (size_t i = 0; i < radio.size(); ++i) radio[i] *= 0.3f + 2.5f * std::fabs(syll.Low(n.Next(), 6.0f));
    auto squelch = MakeSweep(0.12f, 2500.0f, 2500.0f, 0.7f, 140 + k);
    MixInto(radio, squelch, 0, 2.0f);
    // The closing squelch is aligned to end with the clip, starting at 1.48 of 1.6 s. The unsigned
    // subtraction needs the voice to be longer than the squelch.
    MixInto(radio, squelch, radio.size() - squelch.size(), 2.0f);
    std::string name = "police_radio_" + std::to_string(k + 1);
    bank.Add(name, Clip(name, radio, 0.6f));
  }
}


}  // namespace zn
