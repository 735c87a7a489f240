#pragma once
// What the city's surfaces are drawn with beyond vertex colours: the facade and water
// textures, made in code.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Image.h"
#include "engine/core/Tracked.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace zn::content {

/// Facade texture layout: a grid of this many bays across and floors up, repeating.
inline constexpr int kFacadeCells = 8;
/// Pixels per bay and per floor.
inline constexpr int kFacadeCellPixels = 32;

/// White wall (tinted by the building colour) with one window pane per bay and floor. Panes
/// have alpha < 0.5, 2·alpha being each pane's place in the order windows light up at night.
Image MakeFacadeImage();
/// Near-white ripples around 1 for a drifting water surface (opaque alpha), repeating; the
/// river spans one copy over 24 m.
Image MakeWaterImage();

/// The sky's exposure on a clear day (the day/night cycle's, from mid-morning to the evening);
/// the city's sky colours are made for it.
inline constexpr float kDayExposure = 0.5f;

/// How much of the day's light the city gets at a sun intensity: 1 from 0.8 up (the cycle's
/// mid-morning), 0 at the cycle's darkest (0.2) and below, linear between.
float Daylight(float sunIntensity);

/// Fraction of facade windows lit at a daylight 0–1: none above half daylight (the sun at 0.5),
/// rising to almost half at night.
float LitWindows(float daylight);

/// The sky and ground ambient, the sky's colours and (with `haze`) the fog colour of the city
/// at a daylight 0–1: the fog is the sky's horizon at the settings' exposure, which is kept
/// (the day/night cycle sets it), as is the rest of `settings`.
void ApplyDaylight(float daylight, RenderSettings& settings, bool haze = true);

/// Owns the city's generated textures for the scene's lifetime; its materials, which the
/// city's tiles use, point into it. Each frame it follows the sun's intensity, however the
/// day/night cycle sets it: the ambient and haze darken and windows light up toward night.
class CityLook : public Component {
 public:
  CityLook();
  void OnLateFrame() override;
  Image facadeImage = MakeFacadeImage();
  Image waterImage = MakeWaterImage();
  MaterialHandle facade, water;
  Weak<Light> sun;  // the city's sun; without it the city stays in daylight
  /// The daylight last applied (−1 before the first frame).
  float daylight() const { return applied_; }

 private:
  float applied_ = -1.0f;
  RenderSettings::Fog appliedFog_ = RenderSettings::Fog::None;
  float appliedExposure_ = -1.0f;
};

}  // namespace zn::content
