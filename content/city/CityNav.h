#pragma once
#include "content/city/CityLayout.h"
#include "engine/nav/NavBuildInput.h"

namespace zn::content {

/// Navigation input for the part of the city inside `region` (ground x, z): streets,
/// sidewalks, lots, parks and bridges as walkable ground, buildings solid with their
/// footprints unwalkable, water volumes unwalkable. Roofs are cut off by maxWalkableY.
NavBuildInput MakeCityNavInput(const CityLayout& city, const Rect& region);

}  // namespace zn::content
