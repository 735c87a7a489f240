#include "content/WeaponIcons.h"

#include <algorithm>
#include <cmath>

#include "weapons/Weapon.h"

namespace zn::content {
namespace {

constexpr int kW = 128, kH = 64;

// Fills the box [x0, x1] × [y0, y1] (pixels, y up from the bottom) with opaque white.
void Fill(Image& img, float x0, float y0, float x1, float y1) {
  const int ax = std::max(0, static_cast<int>(std::floor(x0))), bx = std::min(kW - 1, static_cast<int>(std::ceil(x1)));
  const int ay = std::max(0, static_cast<int>(std::floor(y0))), by = std::min(kH - 1, static_cast<int>(std::ceil(y1)));
  for (int y = ay; y <= by; ++y)
    for (int x = ax; x <= bx; ++x) img.rgba[static_cast<size_t>(((kH - 1 - y) * kW + x) * 4 + 3)] = 255;
}

}  // namespace

void MakeWeaponIcon(const Zarnet::Weapon& w, Image& out) {
  out.width = kW;
  out.height = kH;
  out.rgba.assign(static_cast<size_t>(kW * kH * 4), 255);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
  ++out.version;
  const Zarnet::WeaponModelSpec& m = w.model;
  if (m.body.x <= 0.0f) {
    // A fist: knuckles over a palm.
    Fill(out, 44, 14, 84, 40);
    for (int k = 0; k < 4; ++k) Fill(out, 44.0f + 10.0f * k, 38, 52.0f + 10.0f * k, 50);
    Fill(out, 36, 22, 46, 36);
    return;
  }
  // Side view, muzzle to the right, scaled so the whole length fits with a margin.
  const float length = m.body.z + m.barrelLength;
  const float s = std::min(112.0f / std::max(length, 0.05f), 200.0f);
  const float x0 = (kW - length * s) * 0.5f, mid = 34.0f;
  const float bodyH = std::max(m.body.y * s, 6.0f);
  Fill(out, x0, mid - bodyH * 0.5f, x0 + m.body.z * s, mid + bodyH * 0.5f);
  Fill(out, x0 + 2, mid - bodyH * 0.5f - 16, x0 + 12, mid - bodyH * 0.5f);  // the handle
  const float r = std::max(m.barrelRadius * s * (m.barrels > 1 ? 3.0f : 1.0f), 1.5f);
  Fill(out, x0 + m.body.z * s, mid + bodyH * 0.2f - r, x0 + length * s, mid + bodyH * 0.2f + r);
  if (w.scope) Fill(out, x0 + m.body.z * s * 0.3f, mid + bodyH * 0.5f + 2, x0 + m.body.z * s * 0.75f, mid + bodyH * 0.5f + 8);
}

}  // namespace zn::content
