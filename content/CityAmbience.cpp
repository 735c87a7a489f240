/*
 * Fills the scene once with city scenery and leaves later behaviour to the components it attaches.
 * The day and night cycle comes first because it needs no layout: it finds the sun and the lamps
 * by object name, so they must already exist. Everything else is placed from the scene's
 * CityLayout service, read for its bounds, lamps, buildings and walls. Copies of one prop share
 * their meshes and materials, and each group hangs under one parent object.
 */
#include "content/CityAmbience.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/city/CityComponents.h"
#include "core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "population/DestroyGameObject.h"
#include "world/DayNight.h"
#include "world/DestrObj.h"
#include "world/ShitInAir.h"
#include "world/WorldProps.h"

namespace zn::content {

using namespace Zarnet;

namespace {
constexpr int kCrateEvery = 9;        // one breakable crate by every ninth street lamp
constexpr int kFanEvery = 23;         // one spinning rooftop fan on every 23rd building
constexpr int kTrashEvery = 37;       // a heap of rubbish bags by every 37th street lamp
constexpr int kBirds = 6;
constexpr float kFlightHeight = 70.0f;

void DayAndNight(Scene& scene, float startHour) {
  GameObject* o = scene.CreateObject("DayNight");
  auto* dn = o->AddComponent<DayNight>();
  dn->startHour = startHour;
  // Without an object named Sun the cycle gets neither a light nor a flare. A sun that already
  // carries a flare keeps it, so no second one is added.
  if (GameObject* sun = scene.Find("Sun")) {
    if (auto* l = sun->GetComponent<Light>()) dn->lightSun.emplace_back(l);
    auto* flare = sun->GetComponent<LensFlare>();
    if (!flare) flare = sun->AddComponent<LensFlare>();
    dn->flare = flare;
  }
  // Several objects may bear this name, so the whole scene is scanned. Those awaiting removal are
  // left out, because their references would soon be empty.
  for (auto& obj : scene.objects())
    if (obj->name() == "Lamps" && !obj->pendingRemoval()) dn->lamps.emplace_back(obj.get());
}

void Birds(Scene& scene, const CityLayout& city) {
  GameObject* o = scene.CreateObject("Birds");
  auto* sky = o->AddComponent<ShitInAir>();
  // h is 0.45 of the full size, so the ring of points stays inside the bounds: a city 1000 wide
  // gives a radius of 450, ending 50 short of each edge.
  Vec2 c = city.bounds.center(), h = city.bounds.size() * 0.45f;
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * 45.0f * kDeg2Rad;
    GameObject* p = scene.CreateObject("FlightPoint " + std::to_string(k), &o->transform());
    // Point 0 lies toward +z and point 2, at 90 degrees, toward +x. Heights repeat 70, 80, 90, so
    // flights between points also climb and sink.
    p->transform().SetPosition(Vec3(c.x + std::sin(a) * h.x, kFlightHeight + 10.0f * static_cast<float>(k % 3), c.y + std::cos(a) * h.y));
    sky->points.emplace_back(p);
  }
  MeshHandle body = meshgen::Box(Vec3(0.5f, 0.15f, 0.6f)), wings = meshgen::Box(Vec3(1.6f, 0.04f, 0.3f));
  MaterialHandle mat = MakeMaterial(Vec4(0.12f, 0.12f, 0.14f, 1));
  for (int k = 0; k < kBirds; ++k) {
    GameObject* b = scene.CreateObject("Bird " + std::to_string(k), &o->transform());
    b->AddComponent<MeshRenderer>(body, mat);
    scene.CreateObject("Wings", &b->transform())->AddComponent<MeshRenderer>(wings, mat);
    // Birds start inactive; the entry in objs below is how the sky component reaches them.
    b->SetActive(false);
    sky->objs.push_back({b, Vec3(0.0f), 0.12f + 0.02f * static_cast<float>(k % 3), true, false});
  }
}

void Crates(Scene& scene, const CityLayout& city) {
  MeshHandle mesh = meshgen::Box(Vec3(0.8f));
  MaterialHandle mat = MakeMaterial(Vec4(0.55f, 0.4f, 0.22f, 1));
  GameObject* parent = scene.CreateObject("Crates");
  // Starts at lamp 0 and steps by nine, so 20 lamps give crates at 0, 9 and 18.
  for (size_t i = 0; i < city.lamps.size(); i += kCrateEvery) {
    const StreetLamp& l = city.lamps[i];
    // This is the post's own x axis turned by its yaw: yaw 0 gives (1, 0, 0) and yaw 90 gives (0,
    // 0, -1).
    Vec3 side = Vec3(std::cos(l.yaw * kDeg2Rad), 0, -std::sin(l.yaw * kDeg2Rad));  // beside the post
    GameObject* c = scene.CreateObject("Crate", &parent->transform());
    // The lift of 0.4 is half the crate's edge, which puts its underside level with the lamp's
    // position.
    c->transform().SetPosition(l.position + side * 0.9f + Vec3(0, 0.4f, 0));
    c->AddComponent<MeshRenderer>(mesh, mat);
    c->AddComponent<BoxCollider>(Vec3(0.8f));
    auto* rb = c->AddComponent<Rigidbody>();
    rb->SetMass(15.0f);
    // Kinematic, so gravity and contacts do not move the crate while it is whole.
    rb->SetKinematic(true);
    auto* d = c->AddComponent<DestrObj>();
    d->obj = "Box";
    d->up = true;
    auto* dgo = c->AddComponent<DestroyGameObject>();
    dgo->wreckage = true;
    // Attached disabled, since an intact crate must not be treated as wreckage yet.
    dgo->SetEnabled(false);
  }
}

// The triangles of a box of `size` around the origin (for a mesh collider).
void BoxTriangles(Vec3 size, std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  // Appends to both lists but numbers corners from 0, so the vertex list must be empty on entry.
  Vec3 h = size * 0.5f;
  // The bits of k choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
  // (+x, -y, +z).
  for (int k = 0; k < 8; ++k) v.emplace_back(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z);
  // Each row walks once round a face, and all six rows turn the same way: by the right-hand rule
  // their normals point into the box. Reordering a single row would flip that face against the
  // others.
  const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  // Splits each face along its first-to-third diagonal: {0, 1, 3, 2} becomes 0, 1, 3 and 0, 3, 2.
  // Six faces give 36 indices.
  for (const auto& f : faces) idx.insert(idx.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
}

// Rubbish bags piled by the kerb: drawn but never collided with (their mesh colliders are
// switched off at creation), kept on the pavement by a ground probe.
void Trash(Scene& scene, const CityLayout& city) {
  const Vec3 bag(0.6f, 0.5f, 0.5f);
  MeshHandle mesh = meshgen::Box(bag);
  MaterialHandle mat = MakeMaterial(Vec4(0.08f, 0.09f, 0.1f, 1));
  std::vector<Vec3> verts;
  std::vector<uint32_t> idx;
  BoxTriangles(bag, verts, idx);
  // Two bags lie side by side and the third rests across them.
  const Vec3 offsets[] = {{0, 0, 0}, {0.55f, 0, 0.1f}, {0.25f, 0.4f, 0.05f}};
  GameObject* parent = scene.CreateObject("Trash");
  // Starts half a step in, at lamp 18, then 55 and 92. Lamp 18 also has a crate, but the heap
  // subtracts the side vector and so lands on the other side of the post.
  for (size_t i = kTrashEvery / 2; i < city.lamps.size(); i += kTrashEvery) {
    const StreetLamp& l = city.lamps[i];
    Vec3 side = Vec3(std::cos(l.yaw * kDeg2Rad), 0, -std::sin(l.yaw * kDeg2Rad));
    GameObject* heap = scene.CreateObject("TrashHeap", &parent->transform());
    heap->transform().SetPosition(l.position - side * 1.2f + Vec3(0, 2.0f, 0));
    heap->transform().SetRotation(Euler(0.0f, l.yaw, 0.0f));
    for (Vec3 o : offsets) {
      GameObject* b = scene.CreateObject("Bag", &heap->transform());
      // Dropping by half a bag's height puts the tops of the two lower bags level with the heap's
      // origin.
      b->transform().SetLocalPosition(o - Vec3(0, 0.25f, 0));
      b->AddComponent<MeshRenderer>(mesh, mat);
      b->AddComponent<MeshCollider>(verts, idx);
    }
    heap->AddComponent<MeshInTrash>();
    heap->AddComponent<Check>();
  }
}

void Fans(Scene& scene, const CityLayout& city) {
  MeshHandle hub = meshgen::Cylinder(0.3f, 0.4f, 8), blade = meshgen::Box(Vec3(3.0f, 0.05f, 0.35f));
  MaterialHandle mat = MakeMaterial(Vec4(0.6f, 0.62f, 0.65f, 1));
  GameObject* parent = scene.CreateObject("RoofFans");
  for (size_t i = 0; i < city.buildings.size(); i += kFanEvery) {
    const auto& b = city.buildings[i];
    GameObject* f = scene.CreateObject("Fan", &parent->transform());
    Vec2 c = b.footprint.center();
    f->transform().SetPosition(Vec3(c.x, b.height + 0.4f, c.y));
    f->AddComponent<MeshRenderer>(hub, mat);
    // Two long blades crossed at 90 degrees look like four arms. They are children of the hub, so
    // turning the hub turns them too.
    for (int k = 0; k < 2; ++k) {
      GameObject* bl = scene.CreateObject("Blade", &f->transform());
      bl->transform().SetLocalPosition(Vec3(0, 0.25f, 0));
      bl->transform().SetLocalRotation(Euler(0.0f, 90.0f * static_cast<float>(k), 0.0f));
      bl->AddComponent<MeshRenderer>(blade, mat);
    }
    auto* r = f->AddComponent<Rotate>();
    r->rotateAxe = RotateAxe::Y;
    r->speed = 12.0f;
  }
}

void MapEdges(Scene& scene, const CityLayout& city) {
  GameObject* parent = scene.CreateObject("MapBlocks");
  for (const Wall& w : city.walls) {
    GameObject* o = scene.CreateObject("MapBlock", &parent->transform());
    o->transform().SetPosition(w.center);
    // Adding 4 to the full width extends the trigger 2 beyond the wall on each side, so it is
    // entered before the solid wall stops anyone.
    o->AddComponent<BoxCollider>(w.size + Vec3(4.0f, 0.0f, 4.0f))->SetTrigger(true);
    o->AddComponent<MapBlock>()->X = w.size.x < w.size.z;  // a wall running along z limits x
  }
}

}  // namespace

void BuildCityAmbience(Scene& scene, float startHour) {
  DayAndNight(scene, startHour);
  const CityLayout* city = scene.Service<CityLayout>();
  // A scene without a layout still keeps the day and night cycle made above.
  if (!city) return;
  Birds(scene, *city);
  Crates(scene, *city);
  Fans(scene, *city);
  Trash(scene, *city);
  MapEdges(scene, *city);
}

}  // namespace zn::content
