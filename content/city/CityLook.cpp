#include "content/city/CityLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace zn::content {
namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Unit(uint32_t x) { return static_cast<float>(Hash(x) & 0xffffu) / 65536.0f; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Image MakeFacadeImage() {
  constexpr int n = kFacadeCells * kFacadeCellPixels;
  constexpr int c = kFacadeCellPixels;
  Image img;
  img.width = img.height = n;
  img.filterLinear = false;  // panes cover whole texels: crisp edges however close
  img.rgba.assign(static_cast<size_t>(n) * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Rows go up the wall: y = 0 is a floor's bottom. In sixteenths of a cell: the pane from
      // 4 to 12 across and 4 to 13 up, a sill just below it and a shadowed lintel just above.
      const int cx = (x % c) * 16 / c, cy = (y % c) * 16 / c, cell = (y / c) * kFacadeCells + x / c;
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
      float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
      if (cx >= 4 && cx < 12 && cy >= 4 && cy < 13) {
        // Glass reflects a brighter sky near its top; each pane a little different.
        const float up = static_cast<float>(y % c) / static_cast<float>(c);
        const float shade = 0.26f + 0.10f * Unit(static_cast<uint32_t>(cell) * 3u + 1u) + 0.16f * up;
        r = shade * 0.95f;
        g = shade * 1.08f;
        b = shade * 1.30f;
        a = 0.5f * Unit(static_cast<uint32_t>(cell) * 3u + 2u) * (127.0f / 128.0f);
      } else if (cx >= 3 && cx < 13 && cy == 3) {
        r = g = b = 0.86f;
      } else if (cx >= 4 && cx < 12 && cy == 13) {
        r = g = b = 0.72f;
      }
      p[0] = Byte(r);
      p[1] = Byte(g);
      p[2] = Byte(b);
      p[3] = Byte(a);
    }
  return img;
}

Image MakeWaterImage() {
  constexpr int n = 64;
  Image img;
  img.width = img.height = n;
  img.rgba.resize(static_cast<size_t>(n) * n * 4);
  constexpr float k = 2.0f * kPi / static_cast<float>(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Whole waves per tile so the texture repeats without seams.
      const float fx = static_cast<float>(x) * k, fy = static_cast<float>(y) * k;
      float w = 0.4f * std::sin(2.0f * fx + 3.0f * fy) + 0.25f * std::sin(5.0f * fx - 2.0f * fy + 1.3f) +
                0.2f * std::sin(7.0f * fx + 9.0f * fy + 0.4f) + 0.15f * std::sin(fx - 11.0f * fy + 2.1f);
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
      // Crests pale and a touch green, troughs deeper blue.
      p[0] = Byte(0.80f + 0.22f * w);
      p[1] = Byte(0.84f + 0.18f * w);
      p[2] = Byte(0.90f + 0.10f * w);
      p[3] = 255;
    }
  return img;
}

float Daylight(float sunIntensity) { return std::clamp((sunIntensity - 0.2f) / 0.8f, 0.0f, 1.0f); }

float LitWindows(float daylight) { return 0.55f * (1.0f - std::clamp(daylight, 0.0f, 1.0f)); }

void ApplyDaylight(float daylight, RenderSettings& s) {
  // Night keeps some blue sky light so shapes still read against each other.
  const float d = std::clamp(daylight, 0.0f, 1.0f);
  s.ambientColor = Lerp(Vec3(0.06f, 0.08f, 0.15f), Vec3(0.36f, 0.40f, 0.48f), d);
  s.ambientGroundColor = Lerp(Vec3(0.04f, 0.04f, 0.05f), Vec3(0.36f, 0.34f, 0.29f), d);
  s.fogColor = Lerp(Vec3(0.06f, 0.08f, 0.13f), Vec3(0.72f, 0.80f, 0.90f), d);
}

void CityLook::OnLateFrame() {
  const Light* light = sun.get();
  const float d = light ? Daylight(light->intensity) : 1.0f;
  if (d == applied_) return;
  applied_ = d;
  facade->nightWindows = LitWindows(d);
  if (Renderer* r = scene().Service<Renderer>()) ApplyDaylight(d, r->settings());
}

CityLook::CityLook() {
  facade = MakeMaterial(Vec4(1.0f));
  facade->texture = &facadeImage;
  facade->repeatTexture = true;
  water = MakeMaterial(Vec4(1.0f, 1.0f, 1.0f, 0.84f), true);
  water->texture = &waterImage;
  water->repeatTexture = true;
  water->uvScroll = Vec2(0.035f, 0.012f);  // downstream, a little across
}

}  // namespace zn::content
