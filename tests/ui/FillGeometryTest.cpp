#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ImageFill.h"

namespace zn {
namespace {

float Area(const Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) * 0.5f;
}

TEST(FillGeometry, AreaFollowsTheSweptAngle) {
  const UiRect square{{0, 0}, {100, 100}};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    float areaFraction;
  } cases[] = {
      // Quarter and eighth of a full turn about the centre of a square: exact quadrant/octant.
      {FillMethod::Radial360, 2, 0.25f, true, 0.25f},
      {FillMethod::Radial360, 2, 0.125f, true, 0.125f},
      {FillMethod::Radial360, 0, 0.5f, false, 0.5f},
      {FillMethod::Radial360, 1, 1.0f, true, 1.0f},
      {FillMethod::Radial360, 3, 0.75f, true, 0.75f},
      // Half a half-turn from the bottom edge's middle: a 45-degree cut through a corner.
      {FillMethod::Radial180, 0, 0.5f, true, 0.5f},
      {FillMethod::Radial180, 0, 1.0f, true, 1.0f},
      {FillMethod::Radial90, 0, 0.5f, true, 0.5f},
      {FillMethod::Radial90, 2, 1.0f, false, 1.0f},
      {FillMethod::Horizontal, 0, 0.3f, true, 0.3f},
      {FillMethod::Vertical, 1, 0.6f, true, 0.6f},
  };
  for (const Case& c : cases) {
    Vec2 p[8];
    int n = FillPolygon(square, c.method, c.origin, c.amount, c.clockwise, p);
    ASSERT_GE(n, 3);
    EXPECT_NEAR(Area(p, n) / 10000.0f, c.areaFraction, 1e-4f)
        << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(p[i].x, -1e-3f);
      EXPECT_LE(p[i].x, 100.001f);
      EXPECT_GE(p[i].y, -1e-3f);
      EXPECT_LE(p[i].y, 100.001f);
    }
  }
}

TEST(FillGeometry, RadialSweepStartsAtTheOriginAndTurnsTheRightWay) {
  const UiRect r{{0, 0}, {200, 100}};
  Vec2 p[8];
  // From the top, clockwise on screen: a tenth of a turn ends 36 degrees right of straight up.
  int n = FillPolygon(r, FillMethod::Radial360, 2, 0.1f, true, p);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(p[0], Vec2(100, 50));
  EXPECT_NEAR(p[1].x, 100.0f, 1e-3f);
  EXPECT_NEAR(p[1].y, 0.0f, 1e-3f);
  Vec2 d = p[2] - p[0];
  EXPECT_NEAR(std::atan2(d.x, -d.y) * kRad2Deg, 36.0f, 1e-2f);
  // Counter-clockwise from the top the end lies to the left.
  FillPolygon(r, FillMethod::Radial360, 2, 0.1f, false, p);
  EXPECT_LT(p[2].x, 100.0f);
  // A vertical bar from the bottom keeps its bottom edge.
  n = FillPolygon(r, FillMethod::Vertical, 0, 0.25f, true, p);
  EXPECT_EQ(p[0], Vec2(0, 75));
  EXPECT_EQ(p[2], Vec2(200, 100));
  EXPECT_EQ(FillPolygon(r, FillMethod::Radial360, 0, 0.0f, true, p), 0);
}

}  // namespace
}  // namespace zn
