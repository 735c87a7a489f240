#include "content/CityMinimap.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/UiBuild.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMeshBuilder.h"
#include "core/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "hud/Minimap.h"

namespace zn::content {
namespace {

using namespace Zarnet;

constexpr int kTextureSize = 256;
constexpr int kBigTextureSize = 1024;
constexpr float kPlaneHeight = -100.0f;
constexpr float kTileSize = 256.0f;  // metres
// Map colours: a paper map's, so streets read at a glance.
const Vec3 kLand{0.80f, 0.78f, 0.70f}, kBlock{0.90f, 0.88f, 0.82f}, kSidewalk{0.72f, 0.72f, 0.72f},
    kRoad{0.36f, 0.37f, 0.40f}, kHouse{0.62f, 0.60f, 0.66f}, kPark{0.55f, 0.74f, 0.45f},
    kWater{0.35f, 0.55f, 0.85f}, kParking{0.66f, 0.66f, 0.68f};

// Keeps the map picture alive as long as the scene.
class MinimapTexture : public Component {
 public:
  RenderTexture texture{kTextureSize, kTextureSize};
  RenderTexture big{kBigTextureSize, kBigTextureSize};
};

MaterialHandle Unlit(Vec4 color) {
  MaterialHandle m = MakeMaterial(color);
  m->unlit = true;
  m->doubleSided = true;
  return m;
}

// The map in square tiles, so that the map camera, which sees about a hundred metres across,
// draws the one to four tiles under it rather than the whole city's pieces.
std::vector<MeshHandle> CityMapTiles(const CityLayout& city) {
  const Rect all{city.bounds.min - Vec2(400.0f), city.bounds.max + Vec2(400.0f)};
  const int nx = static_cast<int>(std::ceil((all.max.x - all.min.x) / kTileSize));
  const int nz = static_cast<int>(std::ceil((all.max.y - all.min.y) / kTileSize));
  std::vector<MeshHandle> tiles(static_cast<size_t>(nx * nz));
  std::vector<MeshBuilder> builders;
  builders.reserve(tiles.size());
  for (auto& t : tiles) {
    t = std::make_shared<Mesh>();
    builders.emplace_back(*t);
  }
  // Each kind a hair above the last, so nothing flickers where they overlap.
  float y = kPlaneHeight;
  auto flat = [&](const Rect& r, Vec3 color) {
    const int x0 = std::clamp(static_cast<int>(std::floor((r.min.x - all.min.x) / kTileSize)), 0, nx - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((r.max.x - all.min.x) / kTileSize)), 0, nx - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((r.min.y - all.min.y) / kTileSize)), 0, nz - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((r.max.y - all.min.y) / kTileSize)), 0, nz - 1);
    for (int tz = z0; tz <= z1; ++tz)
      for (int tx = x0; tx <= x1; ++tx) {
        const Vec2 lo = all.min + Vec2(static_cast<float>(tx), static_cast<float>(tz)) * kTileSize;
        const Vec2 mn = glm::max(r.min, lo), mx = glm::min(r.max, lo + Vec2(kTileSize));
        if (mx.x > mn.x && mx.y > mn.y) builders[static_cast<size_t>(tz * nx + tx)].Flat(mn, mx, y, color);
      }
  };
  flat(all, kLand);
  y += 0.05f;
  for (const Rect& r : city.greenBelts) flat(r, kPark);
  for (const Rect& r : city.lots) flat(r, kBlock);
  y += 0.05f;
  for (const ParkingLot& p : city.parkingLots) flat(p.area, kParking);
  for (const Park& p : city.parks) flat(p.area, kPark);
  for (const Sidewalk& s : city.sidewalks) flat(s.rect, kSidewalk);
  y += 0.05f;
  for (const Road& r : city.roads) flat(r.carriageway, kRoad);
  for (const Junction& j : city.junctions) flat(j.box, kRoad);
  y += 0.05f;
  for (const WaterArea& w : city.water) flat(w.area, kWater);
  for (const Park& p : city.parks)
    if (p.hasPond) flat(p.pond, kWater);
  y += 0.05f;
  for (const Building& h : city.buildings) flat(h.footprint, kHouse);
  for (auto& t : tiles) t->RecalculateBounds();
  return tiles;
}

// A flat disc of `radius` facing up once laid down by the icon's rotation (its plane is local XY).
MeshHandle Disc(float radius, Vec3 color) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    const float a0 = 6.2831853f * static_cast<float>(i) / n, a1 = 6.2831853f * static_cast<float>(i + 1) / n;
    b.Triangle(Vec3(0.0f), Vec3(radius * std::cos(a1), radius * std::sin(a1), 0),
               Vec3(radius * std::cos(a0), radius * std::sin(a0), 0), color);
  }
  mesh->RecalculateBounds();
  return mesh;
}

MeshHandle Arrow(Vec3 color) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  b.Triangle(Vec3(0, 1.9f, 0), Vec3(1.3f, -1.4f, 0), Vec3(0, -0.6f, 0), color);
  b.Triangle(Vec3(0, 1.9f, 0), Vec3(0, -0.6f, 0), Vec3(-1.3f, -1.4f, 0), color);
  mesh->RecalculateBounds();
  return mesh;
}

// Every kind of icon is the same unit disc with the same material, told apart by its colour
// and size on a child: all the map's icons then go out in one instanced draw.
void RegisterIcon(Scene& scene, const char* name, MeshHandle disc, MaterialHandle material, float radius, Vec4 color) {
  scene.templates().Register(name, [disc, material, radius, color](GameObject& root) {
    root.SetLayer(kMapIconLayer);
    GameObject* dot = root.scene().CreateObject("Dot", &root.transform());
    dot->SetLayer(kMapIconLayer);
    dot->transform().SetLocalScale(Vec3(radius, radius, 1.0f));
    auto* r = dot->AddComponent<MeshRenderer>(disc, material);
    r->castShadows = false;
    r->receiveShadows = false;
    r->SetColor(color);
  });
}

}  // namespace

const Image* BuildCityMinimap(Scene& scene, Transform& canvas, GameObject& player, GameObject& rig) {
  const CityLayout* city = scene.Service<CityLayout>();
  GameObject* root = scene.CreateObject("Minimap");
  auto* map = root->AddComponent<Minimap>();
  auto* holder = root->AddComponent<MinimapTexture>();
  // Only the HUD shows these pictures: they stay on the GPU.
  holder->texture.SetReadBack(false);
  holder->big.SetReadBack(false);
  map->player = &player;
  map->cam = &rig;

  if (city) {
    GameObject* plane = scene.CreateObject("MapPlane", &root->transform());
    const MaterialHandle paper = Unlit(Vec4(1.0f));
    for (const MeshHandle& tile : CityMapTiles(*city)) {
      GameObject* t = scene.CreateObject("MapTile", &plane->transform());
      auto* r = t->AddComponent<MeshRenderer>(tile, paper);
      r->castShadows = false;
      r->receiveShadows = false;
      t->SetLayer(kMapLayer);
    }
  }
  const MeshHandle disc = Disc(1.0f, Vec3(1.0f));
  const MaterialHandle iconMaterial = Unlit(Vec4(1.0f));
  RegisterIcon(scene, "MapIconEnemy", disc, iconMaterial, 0.6f, Vec4(0.9f, 0.1f, 0.1f, 1));
  RegisterIcon(scene, "MapIconBase", disc, iconMaterial, 0.8f, Vec4(1.0f, 0.8f, 0.1f, 1));
  RegisterIcon(scene, "MapIconCar", disc, iconMaterial, 0.7f, Vec4(0.2f, 0.5f, 1.0f, 1));
  map->enemyIcon = "MapIconEnemy";
  map->baseIcon = "MapIconBase";
  map->carIcon = "MapIconCar";
  GameObject* arrow = scene.CreateObject("PlayerArrow", &root->transform());
  auto* ar = arrow->AddComponent<MeshRenderer>(Arrow(Vec3(1.0f)), Unlit(Vec4(1, 1, 1, 1)));
  ar->castShadows = false;
  arrow->SetLayer(kMapIconLayer);
  arrow->transform().SetLocalScale(Vec3(map->miniIconScale, map->miniIconScale, 1.2f));
  map->playerIndicatorTransform = arrow;

  // Straight down from 40 m over the street to the map 140 m below: ±50 m across the picture.
  GameObject* camObj = scene.CreateObject("MapCamera", &root->transform());
  auto* camera = camObj->AddComponent<Camera>();
  camera->fieldOfView = 42.0f;
  camera->nearClip = 1.0f;
  camera->farClip = 300.0f;
  camera->cullingMask = (1u << kMapLayer) | (1u << kMapIconLayer);
  camera->clear = Camera::Clear::SolidColor;
  camera->fog = false;
  camera->clearColor = Vec4(kLand, 1.0f);
  camera->targetTexture = &holder->texture;
  camera->depth = -10.0f;
  camera->SetEnabled(false);  // rendered a few times a second by the minimap
  map->mapCam = camObj;
  // The big map: from 420 m up, ±300 m around the player, north up, once per pause.
  GameObject* bigObj = scene.CreateObject("BigMapCamera", &root->transform());
  bigObj->transform().SetPosition(Vec3(0, 420.0f, 0));
  auto* bigCamera = bigObj->AddComponent<Camera>();
  bigCamera->fieldOfView = 60.0f;
  bigCamera->nearClip = 5.0f;
  bigCamera->farClip = 900.0f;
  bigCamera->cullingMask = camera->cullingMask;
  bigCamera->clear = Camera::Clear::SolidColor;
  bigCamera->fog = false;
  bigCamera->clearColor = camera->clearColor;
  bigCamera->targetTexture = &holder->big;
  bigCamera->depth = -11.0f;
  bigCamera->SetEnabled(false);
  map->bigCam = bigObj;
  // The street view never shows the map (it lies under the ground: it would cost draw calls
  // and hide behind the street); the view handler's own masks leave it out where they are set.
  const uint32_t mapLayers = (1u << kMapLayer) | (1u << kMapIconLayer);
  std::vector<Camera*> cameras;
  scene.FindObjectsOfType(cameras);
  for (Camera* c : cameras)
    if (c != camera && c != bigCamera) c->cullingMask &= ~mapLayers;

  // The picture, top-left under the health gauge and the stamina bar.
  RectTransform* frame = ui::Rect(scene, "BorderMap", &canvas, {0, 0}, {300, 300}, {26, 236});
  ui::ImageOn(frame, Vec4(0, 0, 0, 0.55f), nullptr, false);
  RectTransform* picture = ui::Rect(scene, "MiniMapView", &frame->transform(), {0.5f, 0.5f}, {284, 284}, {0, 0});
  picture->pivot = {0.5f, 0.5f};
  ui::ImageOn(picture, Vec4(1.0f), &holder->texture.image, false);
  map->enemyIcon = "MapIconEnemy";
  return &holder->big.image;
}

}  // namespace zn::content
