#pragma once
#include <string>

#include "content/city/CityLayout.h"
#include "content/city/CityNavBakes.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMesh.h"

namespace zn {
class NavSurface;
class Scene;
}  // namespace zn

namespace zn::content {

/// Navigation input from the static colliders of a built city scene (ground, sidewalks,
/// bridges, buildings, walls, street furniture): footprints of buildings, walls, poles and
/// trunks unwalkable, roofs left out, plus the layout's water areas as unwalkable volumes
/// (the river from its bed to just under the bridges). Main thread, after BuildCity.
NavBuildInput GatherCityNavInput(const Scene& scene, const CityLayout& city);

/// How the city's mesh is voxelised (the game's pedestrians and zombies).
NavBuildSettings CityNavSettings();

/// Gives a built city scene its navigation: a "Navigation" object with a NavSurface (the
/// scene's NavMesh and NavCrowd). The mesh is the first of `bakes` that was baked from this
/// city's colliders and settings (the shipped one, then the profile's for this city);
/// otherwise it is built from GatherCityNavInput on `threads` workers and baked into
/// `bakes.profile` (if any), which keeps the kMaxProfileCityBakes most recently used cities.
/// A bake that is missing, unreadable or of other geometry costs one log line, never more. `progress` (0..1) is called on this
/// thread. A failed build is logged and leaves the mesh empty (agents then report they are
/// off it).
NavSurface* AddCityNavigation(Scene& scene, const CityLayout& city, const CityNavBakes& bakes,
                              int threads = 2, const NavMesh::Progress& progress = {});

}  // namespace zn::content
