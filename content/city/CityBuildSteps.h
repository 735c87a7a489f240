#pragma once
// The steps of the city generator, in the order GenerateCity runs them. Internal.
#include "content/city/CityLayout.h"
#include "content/city/CityParams.h"
#include "content/city/StreetGrid.h"
#include "engine/core/Random.h"

namespace zn::content {

/// Width of the zebra crossing on each junction arm, and the gap before the stop line.
inline constexpr float kCrosswalkWidth = 3.0f;
inline constexpr float kStopLineGap = 1.0f;
inline constexpr float kKerbHeight = 0.15f;

/// Zone of a point by its distance from downtown.
Zone ZoneAt(const CityParams& params, Vec2 downtown, Vec2 point);

/// Streets, junctions, roads with waypoints, lanes with their connections, light posts.
void BuildRoadNetwork(const StreetGrid& grid, const CityParams& params, Random& random,
                      CityLayout& city);
/// Sidewalks, crosswalks, lots, water, green belts and the boundary walls.
void BuildGround(const StreetGrid& grid, const CityParams& params, CityLayout& city);
/// Fills each lot with buildings, a park or a parking lot; trees in parks and belts.
void BuildBlocks(const CityParams& params, Random& random, CityLayout& city);
/// Lamps, props, parked-car spots, spawn areas, the player spawn and the game's points.
void BuildFurniture(const CityParams& params, Random& random, CityLayout& city);
/// The player's start: a sidewalk spot near downtown at least 2 m from any street furniture,
/// with room for the camera behind, facing along the street where the view is longest.
void ChoosePlayerStart(CityLayout& city);

}  // namespace zn::content
