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
  float vel = 0.0f;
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
      {"smooth-damp first step", SmoothDamp(0, 10, vel, 0.3f, 0.02f), SmoothDamp(0, 10, vel = 0, 0.3f, 0.02f)},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(Math, BankersRounding) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (auto [v, want] : cases) EXPECT_EQ(RoundHalfEven(v), want) << v;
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
  EXPECT_NEAR(Repeat(a, 360), 10, 1e-2f) << "goes the short way through 360";
}

TEST(Math, AxesAndEulerOrder) {
  auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; };
  EXPECT_TRUE(near(Forward(Euler(0, 90, 0)), Vec3(1, 0, 0))) << "positive yaw turns +Z toward +X";
  EXPECT_TRUE(near(Forward(Euler(90, 0, 0)), Vec3(0, -1, 0))) << "positive pitch looks down";
  // yaw · pitch · roll: roll first, so a rolled and yawed right vector tilts, not twists.
  Quat q = Euler(0, 90, 90);
  EXPECT_TRUE(near(Right(q), Vec3(0, 1, 0)));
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
  EXPECT_EQ(a.Range(5, 5), 5);
  Random c(43);
  EXPECT_NE(Random(42).NextU32(), c.NextU32());
}

}  // namespace
}  // namespace zn
