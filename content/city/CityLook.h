#pragma once
// What the city's surfaces are drawn with beyond vertex colours: the facade and water
// textures, made in code, and the traffic-light lamp meshes.
#include <memory>

#include "content/city/SignalHead.h"
#include "engine/core/Component.h"
#include "engine/core/Image.h"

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

/// Owns the city's generated textures and lamp meshes for the scene's lifetime; materials
/// and signal heads point into it. Its materials are the ones the city's tiles use.
class CityLook : public Component {
 public:
  CityLook();
  Image facadeImage = MakeFacadeImage();
  Image waterImage = MakeWaterImage();
  SignalLampMeshes signalLamps = MakeSignalLampMeshes();
  MaterialHandle facade, water;
};

}  // namespace zn::content
