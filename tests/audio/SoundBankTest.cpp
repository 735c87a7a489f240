/*
 * Checks the built-in sounds on two levels. Most of the tests read the raw samples of a bank built
 * in memory and judge them by number: peak, loudness, quiet ends for one-shots, a smooth wrap for
 * loops, and equal bytes from two builds. They share one bank and one table of names, whose loop
 * flag decides which checks a sound gets. The last test plays a clip from the same bank through
 * the audio fixture and follows its play position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/SoundBank.h"
#include "tests/audio/AudioFixture.h"

namespace zn::test {
namespace {

// Built on the first call and kept until the process ends, so the tests in this file pay for one
// build between them. It is const, so no test can change what the next one sees.
const SoundBank& Bank() {
  static const SoundBank bank = SoundBank::Build();
  return bank;
}

// The result is indexed by frame number in the tests, which fits clips holding one float per
// frame.
const float* Samples(const AudioClip& c) { return static_cast<const float*>(c.data()); }

// Every sound the game asks for by name, with whether it is played as a loop.
struct Named {
  const char* name;
  bool loop;
};
const Named kGameSounds[] = {
    {"gun_pistol", false},       {"gun_rifle", false},       {"gun_shotgun", false},
    {"gun_minigun", false},      {"minigun_spinup", false},  {"minigun_loop", true},
    {"minigun_spindown", false}, {"gun_rocket", false},      {"gun_grenade_launcher", false},
    {"flame_loop", true},        {"gun_reload", false},      {"gun_empty", false},
    {"punch_swing", false},      {"punch_hit", false},       {"impact_flesh", false},
    {"impact_metal", false},     {"impact_concrete", false}, {"footstep_1", false},
    {"footstep_4", false},       {"explosion", false},       {"car_crash", false},
    {"engine_car", true},        {"engine_bike", true},      {"engine_tank", true},
    {"engine_helicopter", true}, {"nitro", true},            {"skid", true},
    {"tyres_gravel", true},      {"zombie_groan_1", false},  {"zombie_groan_3", false},
    {"zombie_scream_1", false},  {"zombie_scream_2", false}, {"zombie_death", false},
    {"zombie_burn", false},      {"voice_hurt_1", false},    {"voice_hurt_3", false},
    {"voice_scream_2", false},   {"voice_death_2", false},   {"voice_burn", false},
    {"ui_click", false},        {"ui_weapon_click", false},
    {"coin", false},             {"message", false},         {"mission_win", false},
    {"phone_ring", true},
    {"typing", true},            {"siren", true},            {"horn", false},
    {"police_radio_1", false},   {"police_radio_2", false},  {"music_1", false},
    {"music_2", false},          {"music_3", false},         {"music_menu", false},
};

TEST(AudioSoundBank, EverySoundIsThereAudibleAndInRange) {
  for (const Named& n : kGameSounds) {
    SCOPED_TRACE(n.name);
    ClipRef c = Bank().Get(n.name);
    ASSERT_NE(c, nullptr);
    // A failed ASSERT leaves the whole test, so the sounds later in the table go unchecked; a
    // failed EXPECT lets the loop go on. The length check also keeps s[0] and the last-sample
    // index valid.
    ASSERT_GT(c->frames(), 100u);
    const float* s = Samples(*c);
    float peak = 0.0f;
    // Summed in double, because a music track of over ten seconds adds up hundreds of thousands of
    // tiny squares.
    double energy = 0.0;
    for (size_t i = 0; i < c->frames(); ++i) {
      ASSERT_TRUE(std::isfinite(s[i])) << "sample " << i;
      peak = std::max(peak, std::fabs(s[i]));
      energy += double(s[i]) * s[i];
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(std::sqrt(energy / c->frames()), 0.01) << "more than a click";
    // Loops are exempt: they may begin at any level, as long as the end leads smoothly into the
    // start, which the next test checks.
    if (!n.loop) {
      EXPECT_LT(std::fabs(s[0]), 0.01f) << "one-shots start without a click";
      EXPECT_LT(std::fabs(s[c->frames() - 1]), 0.01f);
    }
  }
  EXPECT_EQ(Bank().Get("no such sound"), nullptr);
  // Variants takes a prefix, so a fourth clip whose name starts with it would fail here.
  EXPECT_EQ(Bank().Variants("zombie_groan_").size(), 3u);
  for (const char* track : {"music_1", "music_2", "music_3"}) EXPECT_GT(Bank().Get(track)->length(), 10.0f);
}

TEST(AudioSoundBank, LoopsWrapWithoutAStep) {
  for (const Named& n : kGameSounds) {
    if (!n.loop) continue;
    SCOPED_TRACE(n.name);
    ClipRef c = Bank().Get(n.name);
    const float* s = Samples(*c);
    size_t len = c->frames();
    // Seen as a ring, the curvature across the wrap (last two samples into the first) is no
    // bigger than the curvature inside the clip. A tonal loop (engines, siren, ring) that is
    // not a whole number of periods shows a spike there; noisy loops bend a lot anyway.
    auto curve = [&](size_t i) { return std::fabs(s[(i + 2) % len] - 2.0f * s[(i + 1) % len] + s[i]); };
    std::vector<float> inside;
    // Stops two short of the end, so the reference holds no triple that crosses the wrap.
    for (size_t i = 0; i + 2 < len; ++i) inside.push_back(curve(i));
    std::sort(inside.begin(), inside.end());
    // Twice the 99.9th percentile, so a few sharp bends inside the clip can't raise the limit.
    // With 48000 frames there are 47998 values and index 47950 is taken, leaving the 47 largest
    // out. The small constant leaves room for rounding in very smooth clips.
    float limit = 2.0f * inside[inside.size() * 999 / 1000] + 1e-4f;
    // These are the two triples that cross the wrap: last two samples with the first, then the
    // last with the first two.
    EXPECT_LE(curve(len - 2), limit);
    EXPECT_LE(curve(len - 1), limit);
  }
}

TEST(AudioSoundBank, BuildsTheSameSamplesEveryTime) {
  SoundBank again = SoundBank::Build();
  // Clips are compared by position, so the sizes must agree before indexing, and the build order
  // must be repeatable too.
  ASSERT_EQ(again.all().size(), Bank().all().size());
  for (size_t k = 0; k < again.all().size(); ++k) {
    const AudioClip& a = *again.all()[k].second;
    const AudioClip& b = *Bank().all()[k].second;
    ASSERT_EQ(a.bytes(), b.bytes()) << again.all()[k].first;
    // Compares bits, not values: even 0.0 against -0.0 counts as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.bytes()), 0) << again.all()[k].first;
  }
}

using AudioBankPlayback = AudioFixture;

TEST_F(AudioBankPlayback, AnEngineLoopIsHeardAndItsPitchFollowsTheSource) {
  Bank().Preload(audio);
  AudioSource* engine = MakeSource(Vec3(0, 0, 3), Bank().Get("engine_car"), AudioMixerGroup::SFX, 1.0f);
  // At 3 m the source is inside this distance, so rolloff doesn't lower the level measured below.
  engine->minDistance = 5.0f;
  engine->Play();
  Frames(70);
  EXPECT_TRUE(engine->isPlaying()) << "a loop outlives its one-second clip";
  EXPECT_GT(Level(), 0.05);
  float t = engine->time();
  engine->pitch = 2.0f;
  Frames(6);
  // The position wraps at one second, so the difference can be negative. From 0.95 to 0.15 it is
  // -0.8; adding 1 and taking the remainder gives the true 0.2.
  float advanced = std::fmod(engine->time() - t + 1.0f, 1.0f);
  EXPECT_NEAR(advanced, 0.2f, 0.02f) << "0.1 s of game time at pitch 2";
}

}  // namespace
}  // namespace zn::test
