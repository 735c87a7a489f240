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
/// Near-white ripples around 1 for a drifting water surface (opaque alpha), repeating.
Image MakeWaterImage();

/// How much of the day's light the city gets at a sun intensity: 1 from full sun (1) up, 0 at
/// the day/night cycle's darkest (0.2) and below, linear between.
float Daylight(float sunIntensity);

/// Fraction of facade windows lit at a daylight 0–1: none by day, over half at night.
float LitWindows(float daylight);

/// The sky and ground ambient and the haze of the city at a daylight 0–1 (the rest of
/// `settings` is kept).
void ApplyDaylight(float daylight, RenderSettings& settings);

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
};

}  // namespace zn::content
