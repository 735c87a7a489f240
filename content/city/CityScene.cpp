/*
 * Turns a city layout into scene objects. The layout is first cut into tiles of mesh and collider
 * data, then the tiles that have ground or buildings become groups of renderers and colliders
 * under one root. BuildCityScene generates the layout and hands it to BuildCity, which gives it to
 * the scene as its last step; navigation then reads it back from the scene, so it has to come
 * after the build. Piece and the tile loop gather the statistics on the way.
 */
#include "content/city/CityScene.h"

#include <string>

#include "content/city/CityColliders.h"
#include "content/city/CityComponents.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityLook.h"
#include "content/city/CityNav.h"
#include "content/city/CityNavBakes.h"
#include "content/city/CityTiles.h"
#include "engine/core/LoadingProgress.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace zn::content {
namespace {

/// Layers: the ground and buildings are world geometry (0); small street furniture is on the
/// second world layer (14) so the camera can cull it nearer; water on its own layer.
constexpr int kWorldLayer = 0;
constexpr int kDetailLayer = 14;
constexpr int kWaterLayer = 4;
constexpr float kTileSize = 250.0f;

// One instance serves the whole build, so tiles share these two materials. Glow is unlit so that
// lamps and lenses keep their own colours whatever the sun does.
struct Materials {
  MaterialHandle opaque = MakeMaterial(Vec4(1.0f));
  MaterialHandle glow = MakeMaterial(Vec4(1.0f));
  Materials() { glow->unlit = true; }
};

// The object is made even when the mesh is empty, so the caller can still tag it and hang
// colliders on it; an empty mesh just gets no renderer and adds nothing to the counts.
GameObject* Piece(Scene& scene, const char* name, Transform& parent, int layer, const MeshHandle& mesh,
                  const MaterialHandle& material, CityBuildStats& stats, bool shadows = true) {
  GameObject* o = scene.CreateObject(name, &parent);
  o->SetLayer(layer);
  if (!mesh->vertices.empty()) {
    auto* r = o->AddComponent<MeshRenderer>(mesh, material);
    r->castShadows = shadows;
    ++stats.renderers;
    stats.vertices += mesh->vertices.size();
  }
  return o;
}

/// The sun, sky and haze of a clear day; the city's look follows the sun from there.
void Look(Scene& scene, CityLook& look) {
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(48.0f, 35.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->color = Vec3(1.0f, 0.96f, 0.88f);
  light->intensity = 1.05f;
  light->shadows = true;
  light->shadowStrength = 0.6f;
  // Without a renderer service the settings are skipped, but the sun still exists and is handed to
  // the look.
  if (Renderer* r = scene.Service<Renderer>()) {
    RenderSettings& s = r->settings();
    s.skyExposure = kDayExposure;
    ApplyDaylight(1.0f, s);
    s.fog = RenderSettings::Fog::Linear;
    s.fogStart = 120.0f;
    s.fogEnd = 650.0f;
    // Dividing by the exposure cancels it: multiplied by kDayExposure again, the colour is back at
    // 0.40, 0.40, 0.38.
    s.groundColor = Vec3(0.40f, 0.40f, 0.38f) / kDayExposure;
  }
  look.sun = light;
}

void MainCamera(Scene& scene, const Placement& spawn) {
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  // The offset turns with the yaw alone, so the 7 degree downward pitch set below does not change
  // the height or the distance behind the player.
  Quat yaw = Euler(0.0f, spawn.yaw, 0.0f);
  // Behind and above the player's shoulder, toward the road.
  cam->transform().SetPosition(spawn.position - Forward(yaw) * 6.0f + Vec3(0, 2.6f, 0) - Right(yaw) * 1.2f);
  cam->transform().SetRotation(Euler(7.0f, spawn.yaw, 0.0f));
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 60.0f;
  // The linear fog is complete at 650 m, so the far plane at 700 m cuts geometry the haze has
  // already covered.
  c->farClip = 700.0f;
  c->layerCullDistances[kDetailLayer] = 260.0f;
}

}  // namespace

CityBuildStats BuildCity(Scene& scene, CityLayout layout) {
  CityBuildStats stats;
  CityTiles tiles(layout.bounds, kTileSize);
  EmitGround(layout, tiles);
  EmitObjects(layout, tiles);
  Materials mats;

  scene.BeginBatch();
  GameObject* root = scene.CreateObject("City");
  // The look must exist before the tile loop, which takes the facade and water materials from it.
  CityLook& look = *root->AddComponent<CityLook>();
  for (int k = 0; k < static_cast<int>(tiles.tiles().size()); ++k) {
    CityTile& t = tiles.tiles()[k];
    // Skipped tiles still use up their k, so names keep matching grid positions: in a grid 14
    // tiles wide, k = 31 is "Tile 3,2".
    if (t.ground->vertices.empty() && t.buildings->vertices.empty()) continue;
    ++stats.tiles;
    GameObject* tile = scene.CreateObject("Tile " + std::to_string(k % tiles.countX()) + "," +
                                              std::to_string(k / tiles.countX()), &root->transform());
    GameObject* ground = Piece(scene, "Ground", tile->transform(), kWorldLayer, t.ground, mats.opaque, stats, false);
    ground->SetTag("street");
    stats.colliders += AddBoxColliders(*ground, t.groundSolids);
    stats.colliders += AddMeshCollider(*ground, t.groundSoup) ? 1 : 0;
    GameObject* buildings = Piece(scene, "Buildings", tile->transform(), kWorldLayer, t.buildings, look.facade, stats);
    stats.colliders += AddBoxColliders(*buildings, t.solids);
    stats.buildingVertices += t.buildings->vertices.size();
    // Lamp heads and signal lenses count as detail here. Ground and water appear just in the total
    // that Piece keeps.
    stats.detailVertices += t.details->vertices.size() + t.glow->vertices.size() + t.signals->vertices.size();
    GameObject* details = Piece(scene, "Details", tile->transform(), kDetailLayer, t.details, mats.opaque, stats);
    stats.colliders += AddBoxColliders(*details, t.detailSolids);
    Piece(scene, "Lamps", tile->transform(), kDetailLayer, t.glow, mats.glow, stats, false);
    Piece(scene, "Signals", tile->transform(), kDetailLayer, t.signals, mats.glow, stats, false);
    Piece(scene, "Water", tile->transform(), kWaterLayer, t.water, look.water, stats, false);
  }
  GameObject* markers = scene.CreateObject("SpawnAreas", &root->transform());
  for (size_t k = 0; k < layout.spawnAreas.size(); ++k) {
    const SpawnArea& a = layout.spawnAreas[k];
    GameObject* m = scene.CreateObject("SpawnArea " + std::to_string(k), &markers->transform());
    m->transform().SetPosition(a.center);
    auto* marker = m->AddComponent<SpawnAreaMarker>();
    marker->radius = a.radius;
    marker->height = a.height;
  }
  GameObject* spawn = scene.CreateObject("PlayerSpawn", &root->transform());
  spawn->transform().SetPosition(layout.playerSpawn.position);
  spawn->transform().SetRotation(Euler(0.0f, layout.playerSpawn.yaw, 0.0f));
  // Needs the filled tiles for their lens records and the layout for its junctions, so it sits
  // after the emit calls and before the layout is moved away. The tiles die with this call; the
  // signals keep the lens meshes alive through their handles.
  root->AddComponent<CitySignals>(layout, tiles);
  Look(scene, look);
  MainCamera(scene, layout.playerSpawn);
  // Moving the layout has to stay last, since the markers, spawn, signals and camera above read
  // from it.
  root->AddComponent<CityData>(std::move(layout));
  scene.EndBatch();
  return stats;
}

// Takes a single draw as the seed, so later draws from the scene's generator do not depend on how
// many random numbers the city uses.
CityLayout GenerateSceneCity(Scene& scene) { return GenerateCity(scene.random().NextU32()); }

void BuildCityScene(Scene& scene) {
  BuildCity(scene, GenerateSceneCity(scene));
  // Navigation from the colliders just made, or baked from them by the content build or an
  // earlier run.
  const LoadingProgress* loading = scene.Service<LoadingProgress>();
  // Stays empty when the scene has no loading service. The callback holds a plain pointer to that
  // service, which must outlive it.
  NavMesh::Progress progress;
  if (loading) progress = [loading](float f) { loading->Report("navigation mesh", f); };
  if (const CityLayout* city = scene.Service<CityLayout>())
    AddCityNavigation(scene, *city, CityNavBakes::For(scene), 2, progress);
}

}  // namespace zn::content
