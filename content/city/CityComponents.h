#pragma once
// Components the city scene carries for the game code that reads it.
#include <memory>

#include "content/city/CityLayout.h"
#include "engine/core/Component.h"

namespace zn::content {

/// Holds the scene's city layout and offers it as the scene's CityLayout service while it
/// exists (traffic, population and missions read roads, lanes and points from it).
class CityData : public Component {
 public:
  explicit CityData(CityLayout layout) : layout_(std::make_unique<CityLayout>(std::move(layout))) {}
  const CityLayout& layout() const { return *layout_; }
  void OnCreate() override;
  void OnRemove() override;

 private:
  std::unique_ptr<CityLayout> layout_;
};

/// A population spawn area: its object's position is the centre. No behaviour of its own.
class SpawnAreaMarker : public Component {
 public:
  float radius = 20.0f;  // metres
  float height = 0.15f;  // highest ground inside, metres
};

}  // namespace zn::content
