/*
 * Checks the scalar, smoothing and rotation helpers against values worked out by hand or from a
 * formula, and the random generator for its ranges and repeatability. The smoothing tests feed
 * each result back in as the next input, so an error in a single step would build up and show.
 * Angles are in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace zn {
namespace {

TEST(Math, ScalarHelpers) {
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      {"lerp clamps above", Lerp(0, 10, 1.5f), 10},
      {"lerp clamps below", Lerp(0, 10, -1), 0},
      {"lerp middle", Lerp(2, 4, 0.25f), 2.5f},
      {"move-towards does not pass", MoveTowards(0, 1, 5), 1},
      {"move-towards steps", MoveTowards(0, -10, 3), -3},
      {"smooth-step middle", SmoothStep(0, 1, 0.5f), 0.5f},
      {"smooth-step quarter", SmoothStep(0, 1, 0.25f), 3 * 0.0625f - 2 * 0.015625f},
      {"repeat negative", Repeat(-1, 360), 359},
      {"repeat wraps", Repeat(725, 360), 5},
      {"lerp-angle short way", LerpAngle(350, 10, 0.5f), 360},
      {"delta-angle", DeltaAngle(350, 10), 20},
      {"delta-angle back", DeltaAngle(10, 350), -20},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(Math, BankersRounding) {
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2; values that are not ties round to
  // the nearest integer.
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (auto [v, want] : cases) EXPECT_EQ(RoundHalfEven(v), want) << v;
}

// Smooth-damp is a critically damped spring with ω = 2 / smoothTime: from x0 with speed v0
// towards a target T it follows x(t) = T + (c + (v0 + ω c) t) e^(−ω t), c = x0 − T, and
// v(t) = (v0 − ω (v0 + ω c) t) e^(−ω t). Steps of 0.02 s stay on that curve.
TEST(Math, SmoothDampFollowsTheCriticallyDampedSpring) {
  struct Case {
    float x0, v0, target, smoothTime;
  };
  for (Case c : {Case{0, 0, 10, 0.3f}, Case{5, -20, -3, 0.5f}, Case{-2, 4, 8, 1.0f}}) {
    SCOPED_TRACE(c.smoothTime);
    // For the first case w = 2 / 0.3 = 6.67 and d = 0 - 10 = -10: the start offset is measured
    // from the target and keeps its sign.
    const double w = 2.0 / c.smoothTime, d = c.x0 - c.target;
    float x = c.x0, v = c.v0;
    for (int i = 1; i <= 50; ++i) {
      // The velocity is passed by reference and updated, so x and v together are the state that
      // must be carried from step to step.
      x = SmoothDamp(x, c.target, v, c.smoothTime, 0.02f, 1e6f);
      const double t = 0.02 * i, e = std::exp(-w * t);
      const double wantX = c.target + (d + (c.v0 + w * d) * t) * e;
      const double wantV = (c.v0 - w * (c.v0 + w * d) * t) * e;
      // The tolerance grows with the distance to cover: for d = -10 it is 0.002 * 11 = 0.022.
      ASSERT_NEAR(x, wantX, 2e-3 * (1.0 + std::fabs(d))) << "step " << i;
      ASSERT_NEAR(v, wantV, 2e-2 * (1.0 + std::fabs(d))) << "step " << i;
    }
  }
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
  float x = 0, v = 0;
  float maxX = 0;
  for (int i = 0; i < 200; ++i) {
    x = SmoothDamp(x, 10, v, 0.2f, 0.02f);
    maxX = std::max(maxX, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(maxX, 10.0f);
  float a = 350, av = 0;
  for (int i = 0; i < 200; ++i) a = SmoothDampAngle(a, 10, av, 0.2f, 0.02f);
  // The short way from 350 to 10 is up through 360, so a may end near 370; Repeat brings that back
  // to 10.
  EXPECT_NEAR(Repeat(a, 360), 10, 1e-2f) << "goes the short way through 360";
}

TEST(Math, AxesAndEulerOrder) {
  auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; };
  EXPECT_TRUE(near(Forward(Euler(0, 90, 0)), Vec3(1, 0, 0))) << "positive yaw turns +Z toward +X";
  EXPECT_TRUE(near(Forward(Euler(90, 0, 0)), Vec3(0, -1, 0))) << "positive pitch looks down";
  // yaw · pitch · roll: roll first, so a rolled and yawed right vector tilts, not twists.
  Quat q = Euler(0, 90, 90);
  // The roll takes +X to +Y, and the yaw about Y leaves it there. With the yaw first the result
  // would be (0, 0, -1).
  EXPECT_TRUE(near(Right(q), Vec3(0, 1, 0)));
  // The angles must come back as they went in, so a yaw of 200 is expected as 200 and not as -160.
  Vec3 e = EulerAngles(Euler(30, 200, 10));
  EXPECT_NEAR(e.x, 30, 1e-3f);
  EXPECT_NEAR(e.y, 200, 1e-3f);
  EXPECT_NEAR(e.z, 10, 1e-3f);
  Quat look = LookRotation(Vec3(1, 0, 1));
  EXPECT_NEAR(EulerAngles(look).y, 45, 1e-3f);
  EXPECT_TRUE(near(look * kUp, kUp));
}

TEST(Random, RangesAndDeterminism) {
  Random a(42), b(42);
  bool sawLow = false, sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    int v = a.Range(0, 3);
    // Both generators must make the same calls in the same order, or their sequences would drift
    // apart.
    ASSERT_EQ(v, b.Range(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "integer ranges exclude the top";
    float f = a.Range(1.0f, 2.0f);
    ASSERT_EQ(f, b.Range(1.0f, 2.0f));
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    sawLow |= v == 0;
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawLow && sawTop);
  // An empty integer range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
  Random c(43);
  // A fresh generator is needed for seed 42, because a has already drawn thousands of numbers.
  EXPECT_NE(Random(42).NextU32(), c.NextU32());
}

}  // namespace
}  // namespace zn
