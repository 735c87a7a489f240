/*
 * Measures how position turns into loudness, by playing a tone, running a few frames and reading
 * the level of the left (0) and right (1) channels. Direction, rolloff and the choice of listener
 * are tested apart, with distances picked so that one effect doesn't disturb another. Levels are
 * compared as ratios or between channels where possible, so the tone's own loudness matters
 * little. Tests that loop over cases remove their source each time, or its tone would add to the
 * next measurement.
 */
#include <gtest/gtest.h>

#include "tests/audio/AudioFixture.h"

namespace zn::test {
namespace {

using AudioSpatial = AudioFixture;

TEST_F(AudioSpatial, SideOfTheListenerDecidesTheLouderChannel) {
  struct Case {
    const char* what;
    Vec3 source;
    float listenerYaw;  // degrees; positive turns +Z toward +X
    int louder;         // 0 left, 1 right, -1 equal
  };
  // In the last case a yaw of 90 turns the listener's forward from +Z to +X, which puts a source
  // at +Z on its left.
  const Case cases[] = {
      {"to the right", {5, 0, 0}, 0.0f, 1},
      {"to the left", {-5, 0, 0}, 0.0f, 0},
      {"ahead", {0, 0, 5}, 0.0f, -1},
      {"right of the world, listener turned round", {5, 0, 0}, 180.0f, 0},
      {"ahead of the world, listener turned right", {0, 0, 5}, 90.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ears->transform().SetRotation(Euler(0.0f, c.listenerYaw, 0.0f));
    AudioSource* s = MakeSource(c.source, Tone(1.0f), AudioMixerGroup::SFX, 1.0f);
    // Sources stand 5 m away, inside this distance, so direction alone makes the channels differ.
    s->minDistance = 10.0f;
    s->Play();
    Frames(3);
    double l = Rms(0), r = Rms(1);
    EXPECT_GT(l + r, 0.1);
    if (c.louder == 1) {
      EXPECT_GT(r, 2.0 * l);
    } else if (c.louder == 0) {
      EXPECT_GT(l, 2.0 * r);
    } else {
      EXPECT_NEAR(l, r, 0.01 * (l + r));
    }
    scene.Remove(&s->gameObject());
    // Lets the removal take effect before the next case starts its own source.
    Frames(1);
  }
}

TEST_F(AudioSpatial, TwoDimensionalSoundIgnoresWhereItIs) {
  AudioSource* s = MakeSource(Vec3(40, 0, 0), Tone(1.0f), AudioMixerGroup::SFX, 0.0f);
  s->Play();
  Frames(3);
  double far = Level();
  EXPECT_NEAR(Rms(0), Rms(1), 1e-4);
  // From 40 m to the side to 1 m ahead: with any spatial blend, both the balance and the level
  // would shift.
  s->transform().SetPosition(Vec3(0, 0, 1));
  Frames(2);
  EXPECT_NEAR(Level(), far, 1e-4);
}

TEST_F(AudioSpatial, DistanceRolloffFollowsMinAndMaxDistance) {
  struct Case {
    AudioRolloffMode mode;
    float distance;
    // Logarithmic is minDistance / distance with the distance held between 2 and 20: 2/4 = 0.5,
    // 2/8 = 0.25, at 80 m 2/20 = 0.1, and at 1 m 2/2 = 1. Linear falls evenly from 2 to 20: (20 -
    // 11) / 18 = 0.5, and nothing is left at 25.
    double expected;  // level relative to the level at minDistance
  };
  // minDistance 2, maxDistance 20.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 1.0f, 1.0},  {AudioRolloffMode::Logarithmic, 4.0f, 0.5},
      {AudioRolloffMode::Logarithmic, 8.0f, 0.25}, {AudioRolloffMode::Logarithmic, 80.0f, 0.1},
      {AudioRolloffMode::Linear, 11.0f, 0.5},      {AudioRolloffMode::Linear, 25.0f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " at " << c.distance << " m");
    AudioSource* s = MakeSource(Vec3(0, 0, 2), Tone(1.0f), AudioMixerGroup::SFX, 1.0f);
    s->minDistance = 2.0f;
    s->maxDistance = 20.0f;
    s->rolloffMode = c.mode;
    s->Play();
    Frames(3);
    // The source starts at exactly minDistance, where rolloff takes nothing off, so dividing by
    // this level leaves the rolloff alone.
    double ref = Level();
    s->transform().SetPosition(Vec3(0, 0, c.distance));
    Frames(3);
    EXPECT_NEAR(Level() / ref, c.expected, 0.01);
    scene.Remove(&s->gameObject());
    Frames(1);
  }
}

TEST_F(AudioSpatial, ListenerFollowsItsObjectAndTheNewestEnabledOneWins) {
  AudioSource* s = MakeSource(Vec3(0, 0, 10), Tone(1.0f), AudioMixerGroup::SFX, 1.0f);
  s->Play();
  Frames(3);
  double far = Level();
  ears->transform().SetPosition(Vec3(0, 0, 9));
  Frames(3);
  // The distance drops from 10 m to 1 m, and under inverse rolloff the level rises by 10 / 1.
  EXPECT_NEAR(Level() / far, 10.0, 0.1) << "moving the listener's object 9 m closer";

  GameObject* cam = scene.CreateObject("car camera");
  cam->transform().SetPosition(Vec3(-10, 0, 10));  // the source is 10 m to its right
  // The first listener stays enabled; the newer one must take over without it being switched off.
  auto* second = cam->AddComponent<AudioListener>();
  Frames(3);
  EXPECT_GT(Rms(1), 2.0 * Rms(0));
  second->SetEnabled(false);
  Frames(3);
  EXPECT_NEAR(Rms(0), Rms(1), 0.01 * Level()) << "back to the first listener, straight ahead";
}

}  // namespace
}  // namespace zn::test
