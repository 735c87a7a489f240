/*
 * Derives the hour from the scene time each frame and blends sun, sky exposure and flare from it.
 * OnStart must run first, as it removes a zero divisor that OnFrame would use.
 */
#include "world/DayNight.h"

#include <cmath>

#include "engine/core/GameStats.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace Zarnet {

void DayNight::OnStart() {
  if (secondsPerMinute == 0.0f) secondsPerMinute = 0.01f;
  exposure_ = 0.5f;
  if (auto* r = scene().Service<zn::Renderer>()) r->settings().skyExposure = exposure_;
}

void DayNight::OnFrame() {
  // With the defaults, 75 seconds make 120 game minutes, so it is hour 8: s is 0.5, the sun 0.6
  // and the exposure 0.3.
  double m = std::fmod(time().time / secondsPerMinute + startHour * 60.0, 1440.0);
  smoothMin = static_cast<float>(m);
  float h = smoothMin / 60.0f;
  if (h > 6.0f && h < 10.0f) {
    float s = (h - 6.0f) * 0.25f;
    Apply(zn::Lerp(0.2f, 1.0f, s), zn::Lerp(0.1f, 0.5f, s), zn::Lerp(0.0f, 1.0f, s));
  } else if (h > 16.0f) {
    float s = std::min((h - 16.0f) * 0.25f, 1.0f);
    Apply(zn::Lerp(1.0f, 0.2f, s), zn::Lerp(0.5f, 0.1f, s), zn::Lerp(1.0f, 0.0f, s));
  }
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Set("game_hour", h);
}

void DayNight::Apply(float sun, float exposure, float flareBrightness) {
  zn::Light* first = lightSun.empty() ? nullptr : lightSun.front().get();
  if (first) first->intensity = sun;
  exposure_ = exposure;
  if (auto* r = scene().Service<zn::Renderer>()) r->settings().skyExposure = exposure;
  if (zn::LensFlare* f = flare.get()) f->brightness = flareBrightness;
  // The sun crosses 0.4 at hour 7 in the morning and hour 19 in the evening.
  bool dark = sun < 0.4f;
  if (dark)
    for (size_t i = 1; i < lightSun.size(); ++i)
      if (zn::Light* l = lightSun[i].get()) l->intensity = sun;
  for (auto& lamp : lamps)
    if (zn::GameObject* o = lamp.get(); o && o->activeSelf() != dark) o->SetActive(dark);
}

}  // namespace Zarnet
