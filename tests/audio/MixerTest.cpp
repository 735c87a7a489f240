#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/AudioFixture.h"

namespace zn::test {
namespace {

TEST(AudioMixer, ExposedParametersByNameClampAndRejectUnknown) {
  AudioMixer m;
  struct Case {
    const char* name;
    float set;
    bool accepted;
    float read;
  };
  const Case cases[] = {
      {"SFX", -5.0f, true, -5.0f},  {"UI", -120.0f, true, -80.0f}, {"Music", 35.0f, true, 20.0f},
      {"sfx", -3.0f, false, 0.0f},  {"Master", -3.0f, false, 0.0f}, {"SFX", NAN, false, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.SetFloat(c.name, c.set), c.accepted);
    float got = 0.0f;
    bool known = m.GetFloat(c.name, got);
    if (known) {
      EXPECT_FLOAT_EQ(got, c.read);
    } else {
      EXPECT_FLOAT_EQ(got, 0.0f);
    }
  }
  EXPECT_FLOAT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
  EXPECT_FLOAT_EQ(AudioMixer::DbToGain(0.0f), 1.0f);
  EXPECT_NEAR(AudioMixer::DbToGain(-6.0206f), 0.5f, 1e-4f);
}

using MixerLevels = AudioFixture;

TEST_F(MixerLevels, SfxAtMinus80IsExactSilenceAndAtZeroFullLevel) {
  AudioSource* s = MakeSource(Vec3(0, 0, 2), Tone(1.0f, 480.0f, 0.5f));
  s->Play();
  Frames(3);
  double full = Level();
  // A centred mono sine of peak 0.5 has an RMS of 0.354; the panner spreads it over both sides.
  EXPECT_GT(full, 0.2);
  EXPECT_NEAR(Rms(0), Rms(1), 1e-4);

  audio.mixer().SetFloat("SFX", -80.0f);
  Frames(2);
  EXPECT_TRUE(ExactSilence());
  EXPECT_TRUE(s->isPlaying()) << "a muted group still plays, silently";

  audio.mixer().SetFloat("SFX", -6.0206f);
  Frames(2);
  EXPECT_NEAR(Level() / full, 0.5, 0.01);

  audio.mixer().SetFloat("SFX", 0.0f);
  Frames(2);
  EXPECT_NEAR(Level() / full, 1.0, 0.01);
}

TEST_F(MixerLevels, EachGroupOnlyMovesItsOwnSources) {
  const AudioMixerGroup groups[] = {AudioMixerGroup::SFX, AudioMixerGroup::UI, AudioMixerGroup::Music};
  AudioSource* sources[3];
  for (int i = 0; i < 3; ++i) sources[i] = MakeSource(Vec3(0, 0, 1), Tone(1.0f, 240.0f * (i + 1)), groups[i]);
  for (AudioSource* s : sources) s->Play();
  Frames(3);
  double all = Level();
  for (int muted = 0; muted < 3; ++muted) {
    SCOPED_TRACE(std::string(AudioMixerGroupName(groups[muted])));
    for (int i = 0; i < 3; ++i)
      audio.mixer().SetFloat(AudioMixerGroupName(groups[i]), i == muted ? 0.0f : -80.0f);
    Frames(2);
    double alone = Level();
    EXPECT_GT(alone, 0.1);
    EXPECT_LT(alone, all);
    // Muting this one group leaves the other two at the level they had together.
    for (int i = 0; i < 3; ++i) audio.mixer().SetFloat(AudioMixerGroupName(groups[i]), i == muted ? -80.0f : 0.0f);
    Frames(2);
    double others = Level();
    EXPECT_NEAR(alone * alone + others * others, all * all, 0.02 * all * all);
  }
}

}  // namespace
}  // namespace zn::test
