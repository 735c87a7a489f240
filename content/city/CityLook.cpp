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
  constexpr int n = 128;
  Image img;
  img.width = img.height = n;
  img.rgba.resize(static_cast<size_t>(n) * n * 4);
  constexpr float k = 2.0f * kPi / static_cast<float>(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Whole waves per tile so the texture repeats without seams.
      const float fx = static_cast<float>(x) * k, fy = static_cast<float>(y) * k;
      // Long swells, cross waves and fine ripples, so one tile holds no obvious repeat.
      float w = 0.32f * std::sin(2.0f * fx + 3.0f * fy) + 0.22f * std::sin(5.0f * fx - 2.0f * fy + 1.3f) +
                0.16f * std::sin(7.0f * fx + 9.0f * fy + 0.4f) + 0.12f * std::sin(fx - 11.0f * fy + 2.1f) +
                0.10f * std::sin(13.0f * fx + 4.0f * fy + 0.9f) + 0.08f * std::sin(-9.0f * fx + 17.0f * fy + 2.7f);
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
      // Crests pale and a touch green, troughs deeper blue.
      p[0] = Byte(0.80f + 0.22f * w);
      p[1] = Byte(0.84f + 0.18f * w);
      p[2] = Byte(0.90f + 0.10f * w);
      p[3] = 255;
    }
  return img;
}

float Daylight(float sunIntensity) { return std::clamp((sunIntensity - 0.2f) / 0.6f, 0.0f, 1.0f); }

float LitWindows(float daylight) { return 0.45f * std::clamp(1.0f - 2.0f * daylight, 0.0f, 1.0f); }

void ApplyDaylight(float daylight, RenderSettings& s, bool haze) {
  // Night keeps some blue sky light so shapes still read against each other.
  const float d = std::clamp(daylight, 0.0f, 1.0f);
  s.ambientColor = Lerp(Vec3(0.06f, 0.08f, 0.15f), Vec3(0.36f, 0.40f, 0.48f), d);
  s.ambientGroundColor = Lerp(Vec3(0.04f, 0.04f, 0.05f), Vec3(0.36f, 0.34f, 0.29f), d);
  // The sky as it shows at the day's exposure, bluer and darker at night (where the cycle's
  // lower exposure darkens it further).
  s.skyTopColor = Lerp(Vec3(0.15f, 0.25f, 0.55f), Vec3(0.28f, 0.50f, 0.86f), d) / kDayExposure;
  s.skyHorizonColor = Lerp(Vec3(0.25f, 0.30f, 0.45f), Vec3(0.72f, 0.80f, 0.90f), d) / kDayExposure;
  // The haze is the horizon as drawn, so far buildings fade into the sky at any hour.
  if (haze) s.fogColor = s.skyHorizonColor * s.skyExposure;
}

void CityLook::OnLateFrame() {
  const Light* light = sun.get();
  const float d = light ? Daylight(light->intensity) : 1.0f;
  Renderer* r = scene().Service<Renderer>();
  // The city's haze is linear; another fog (the camera under water) is someone else's look,
  // and when the haze comes back it gets the hour's colour again.
  const RenderSettings::Fog fog = r ? r->settings().fog : RenderSettings::Fog::Linear;
  const float exposure = r ? r->settings().skyExposure : kDayExposure;
  if (d == applied_ && fog == appliedFog_ && exposure == appliedExposure_) return;
  applied_ = d;
  appliedFog_ = fog;
  appliedExposure_ = exposure;
  facade->nightWindows = LitWindows(d);
  if (r) ApplyDaylight(d, r->settings(), fog == RenderSettings::Fog::Linear);
}

CityLook::CityLook() {
  facade = MakeMaterial(Vec4(1.0f));
  facade->texture = &facadeImage;
  facade->repeatTexture = true;
  water = MakeMaterial(Vec4(1.0f, 1.0f, 1.0f, 0.84f), true);
  water->texture = &waterImage;
  water->repeatTexture = true;
  water->uvScroll = Vec2(0.02f, 0.006f);  // about half a metre a second downstream, a little across
}

}  // namespace zn::content
