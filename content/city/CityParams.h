#pragma once
// What the city generator is asked for. Defaults make the game's city.
#include "engine/core/Math.h"

namespace zn::content {

struct CityParams {
  /// The walled area: x in [min.x, max.x], z in [min.y, max.y] (metres).
  Vec2 boundsMin{-2000.0f, -1500.0f};
  Vec2 boundsMax{1500.0f, 650.0f};
  float wallThickness = 2.0f;
  float wallHeight = 8.0f;
  /// Distance from the walls to the centre line of the ring road.
  float ringInset = 60.0f;
  /// Block size (street spacing, centre to centre) in the downtown core and at the edges.
  float coreSpacing = 100.0f;
  float edgeSpacing = 220.0f;
  /// Distance from downtown over which the spacing grows from core to edge.
  float spacingFalloff = 1600.0f;
  float downtownRadius = 420.0f;
  float midtownRadius = 1000.0f;
  float laneWidth = 3.5f;
  /// Width of the river between its two bank streets (centre to centre).
  float riverSpacing = 130.0f;
  /// Fraction of eligible side-street segments dropped to merge two blocks into one.
  float mergeChance = 0.12f;
  /// Distance between waypoints along a road.
  float waypointSpacing = 25.0f;
  /// Distance between street lamps along one kerb.
  float lampSpacing = 50.0f;
};

}  // namespace zn::content
