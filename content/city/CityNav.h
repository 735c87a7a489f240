#pragma once
#include <string>

#include "content/city/CityLayout.h"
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

/// Where the city's baked navigation mesh is kept: "<stem>-city-nav.bin" beside the scene's
/// preferences file "<stem>.<ext>" (the per-user data folder); empty without a PrefsStore.
std::string CityNavBakePath(const Scene& scene);

/// Gives a built city scene its navigation: a "Navigation" object with a NavSurface (the
/// scene's NavMesh and NavCrowd). The mesh is loaded from `bakePath` when that holds one baked
/// from this city's colliders, otherwise built from GatherCityNavInput on `threads` workers
/// and baked there (empty path: built, not baked). `progress` (0..1) is called on this thread.
/// A failed build is logged and leaves the mesh empty (agents then report they are off it).
NavSurface* AddCityNavigation(Scene& scene, const CityLayout& city, const std::string& bakePath,
                              int threads = 2, const NavMesh::Progress& progress = {});

}  // namespace zn::content
