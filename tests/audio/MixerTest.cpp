/*
 * Checks group volumes twice: as numbers on a bare mixer, and as levels in the sound that was
 * mixed. The level tests play looping sines through the loopback system, set volumes in dB, run
 * frames and then measure the last update's mix. Levels are RMS values, so the expected ones
 * follow from sine peaks and gains.
 */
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
  // The rows share one mixer, so their order counts: NAN must be refused and leave the -5 set by
  // the first row. Accepted values clamp to -80..20, and names are case-sensitive.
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
  // The bottom of the range is a true zero; the plain formula 10^(-80/20) would leave 0.0001.
  EXPECT_FLOAT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
  EXPECT_FLOAT_EQ(AudioMixer::DbToGain(0.0f), 1.0f);
  EXPECT_NEAR(AudioMixer::DbToGain(-6.0206f), 0.5f, 1e-4f);
}

using AudioMixerLevels = AudioFixture;

TEST_F(AudioMixerLevels, SfxAtMinus80IsExactSilenceAndAtZeroFullLevel) {
  // A stereo clip reaches the mix unpanned: a sine of peak 0.5 on the left only has an RMS of
  // 0.5 / sqrt(2) there at unity gain, and nothing on the right.
  const double full = 0.5 / std::sqrt(2.0);
  AudioSource* s = MakeSource(Vec3(0, 0, 2), StereoTone(1.0f, 0.5f, 0.0f));
  s->Play();
  struct Step {
    float dB;
    double left;  // expected left RMS as a fraction of full
  };
  // -200 clamps to -80 and is silent too. The last row shows that full level returns after
  // silence.
  const Step steps[] = {{0.0f, 1.0}, {-80.0f, 0.0}, {-6.0206f, 0.5}, {-20.0f, 0.1}, {-200.0f, 0.0}, {0.0f, 1.0}};
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << st.dB << " dB");
    ASSERT_TRUE(audio.mixer().SetFloat("SFX", st.dB));
    Frames(2);
    EXPECT_NEAR(Rms(0), st.left * full, 0.005 * full);
    EXPECT_EQ(Rms(1), 0.0);
    if (st.left == 0.0) {
      EXPECT_TRUE(ExactSilence());
    }
    EXPECT_TRUE(s->isPlaying()) << "a silent group still plays";
  }
}

TEST_F(AudioMixerLevels, MonoTwoDimensionalSoundIsCentred) {
  // The source is 30 m to the right, but its blend of 0 makes it two-dimensional, so the position
  // must not pan it.
  AudioSource* s = MakeSource(Vec3(30, 0, 2), Tone(1.0f, 480.0f, 0.5f));
  s->Play();
  Frames(3);
  EXPECT_GT(Rms(0), 0.15);
  EXPECT_NEAR(Rms(0), Rms(1), 1e-6);
}

TEST_F(AudioMixerLevels, EachGroupOnlyMovesItsOwnSources) {
  const AudioMixerGroup groups[] = {AudioMixerGroup::SFX, AudioMixerGroup::UI, AudioMixerGroup::Music};
  AudioSource* sources[3];
  // 240, 480 and 720 Hz fit 4, 8 and 12 whole periods into a 1/60 s frame, so their cross terms
  // cancel and the squared levels simply add.
  for (int i = 0; i < 3; ++i) sources[i] = MakeSource(Vec3(0, 0, 1), Tone(1.0f, 240.0f * (i + 1)), groups[i]);
  for (AudioSource* s : sources) s->Play();
  Frames(3);
  double all = Level();
  // The group at this index is the only one heard in the first half and the only one silenced in
  // the second. With three equal levels a, the squares are a² alone, 2a² for the others and 3a²
  // for all.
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
