#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zn {
namespace {

// Turns d by `degrees` clockwise on screen (+y down).
Vec2 TurnClockwise(Vec2 d, float degrees) {
  float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
  return {d.x * c - d.y * s, d.x * s + d.y * c};
}

// Clockwise-on-screen angle from a to b in [0, 360).
float ClockwiseAngle(Vec2 a, Vec2 b) {
  float cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
  float deg = std::atan2(cross, dot) * kRad2Deg;
  return deg < 0 ? deg + 360.0f : deg;
}

// Where a ray from c (inside or on the border) along d leaves the rectangle.
Vec2 RayToBorder(const UiRect& r, Vec2 c, Vec2 d) {
  float t = 1e30f;
  if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? r.max.x : r.min.x) - c.x) / d.x);
  if (std::fabs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? r.max.y : r.min.y) - c.y) / d.y);
  return c + d * std::max(t, 0.0f);
}

}  // namespace

int FillPolygon(const UiRect& r, FillMethod method, int origin, float amount, bool clockwise,
                Vec2 (&out)[8]) {
  amount = Clamp01(amount);
  if (amount <= 0.0f || r.size().x <= 0 || r.size().y <= 0) return 0;
  Vec2 size = r.size();
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    UiRect f = r;
    if (method == FillMethod::Horizontal) {
      if (origin == 1) f.min.x = r.max.x - size.x * amount;
      else f.max.x = r.min.x + size.x * amount;
    } else {
      if (origin == 1) f.max.y = r.min.y + size.y * amount;  // from the top edge down
      else f.min.y = r.max.y - size.y * amount;              // from the bottom edge up
    }
    out[0] = f.min;
    out[1] = {f.max.x, f.min.y};
    out[2] = f.max;
    out[3] = {f.min.x, f.max.y};
    return 4;
  }

  Vec2 centre, start;
  float sweep;
  const Vec2 corners[4] = {{r.min.x, r.max.y}, r.min, {r.max.x, r.min.y}, r.max};  // BL TL TR BR
  if (method == FillMethod::Radial360) {
    static const Vec2 kDirs[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // bottom right top left
    centre = r.center();
    start = kDirs[origin & 3];
    sweep = 360.0f;
  } else if (method == FillMethod::Radial180) {
    static const Vec2 kInward[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // from bottom left top right
    Vec2 n = kInward[origin & 3];
    centre = r.center() - n * (Vec2(std::fabs(n.x), std::fabs(n.y)) * size * 0.5f);
    start = TurnClockwise(n, clockwise ? -90.0f : 90.0f);
    sweep = 180.0f;
  } else {
    centre = corners[origin & 3];
    Vec2 in{centre.x == r.min.x ? 1.0f : -1.0f, centre.y == r.min.y ? 1.0f : -1.0f};
    Vec2 a{0.0f, in.y}, b{in.x, 0.0f};
    // Start on the edge from which a clockwise (or counter-clockwise) quarter turn reaches the other.
    bool aFirst = ClockwiseAngle(a, b) < 180.0f;
    start = (aFirst == clockwise) ? a : b;
    sweep = 90.0f;
  }
  float angle = sweep * amount;
  int n = 0;
  out[n++] = centre;
  out[n++] = RayToBorder(r, centre, start);
  // Corners passed on the way, in sweep order.
  std::pair<float, int> passed[4];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    Vec2 d = corners[k] - centre;
    if (glm::dot(d, d) < 1e-8f) continue;
    float a = clockwise ? ClockwiseAngle(start, d) : ClockwiseAngle(d, start);
    if (a > 1e-3f && a < angle - 1e-3f) passed[count++] = {a, k};
  }
  for (int i = 1; i < count; ++i)  // at most four: a plain insertion sort
    for (int j = i; j > 0 && passed[j - 1].first > passed[j].first; --j) std::swap(passed[j - 1], passed[j]);
  for (int i = 0; i < count; ++i) out[n++] = corners[passed[i].second];
  Vec2 end = TurnClockwise(start, clockwise ? angle : -angle);
  out[n++] = RayToBorder(r, centre, end);
  return n;
}

}  // namespace zn
