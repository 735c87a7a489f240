#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

/// One spawn area of the street population: the marker's position is its centre.
struct Sector {
  zn::Weak<zn::GameObject> go;
  /// Metres around the centre in which zombies are placed and wander.
  float radius = 20.0f;
  /// Highest allowed spawn height (the marker's height + 2), metres.
  float height = 2.0f;
  /// Zombies placed in this sector and not yet recycled.
  int createrCount = 0;

  zn::Vec3 center() const { return go ? go->transform().position() : zn::Vec3(0.0f); }
};

}  // namespace Zarnet
