/*
 * Frame, trigger and creation hooks for small prop components, each working independently of the
 * others. Only the ground snapping carries state between frames and looks up scene services.
 */
#include "world/WorldProps.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/GameManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Zarnet {

void Rotate::OnFrame() {
  float deg = time().deltaTime * speed * 10.0f;
  zn::Vec3 e(0.0f);
  // The enum's values double as vector indices, so they must stay 0 to 2.
  e[static_cast<int>(rotateAxe)] = deg;
  transform().Rotate(e, zn::Space::Self);
}

void Check::OnFrame() {
  auto* world = scene().Service<zn::PhysicsWorld>();
  if (!world) return;
  zn::Vec3 p = transform().position();
  // The first call skips the distance test and probes at once.
  if (phase_ < 0) {
    // Casting through int keeps negative coordinates defined; a negative float cast straight to
    // unsigned is not.
    const auto cell = static_cast<uint32_t>(static_cast<int>(std::floor(p.x))) * 73856093u ^
                      static_cast<uint32_t>(static_cast<int>(std::floor(p.z))) * 19349663u;
    phase_ = static_cast<int>(cell % static_cast<uint32_t>(kFarEvery));
  } else if (time().frameCount % kFarEvery != phase_) {
    // With no player found, the probe runs every frame.
    const GameManager* gm = scene().Service<GameManager>();
    const zn::GameObject* player = gm ? gm->player.get() : nullptr;
    if (player) {
      const zn::Vec3 d = player->transform().position() - p;
      if (d.x * d.x + d.z * d.z > kNearProbe * kNearProbe) return;
    }
  }
  zn::RaycastHit hit;
  // A hit at height 3 puts the object at 3.5; a miss leaves it in place.
  if (world->Raycast(p, zn::Vec3(0, -1, 0), 1000.0f, hit, zn::kAllLayers, zn::QueryTriggers::Ignore))
    transform().SetPosition(zn::Vec3(p.x, hit.point.y + 0.5f, p.z));
}

zn::Vec3 MapBlock::Clamp(zn::Vec3 p) const {
  if (X)
    p.x = zn::Clamp(p.x, kMinX, kMaxX);
  else
    p.z = zn::Clamp(p.z, kMinZ, kMaxZ);
  return p;
}

void MapBlock::OnTriggerStay(zn::Collider& other) {
  zn::Transform& root = other.gameObject().transform().root();
  zn::Vec3 p = root.position();
  zn::Vec3 q = Clamp(p);
  // Moving the root carries the whole hierarchy: on an X wall, x 1510 becomes 1500.
  if (q != p) root.SetPosition(q);
}

void MeshInTrash::OnCreate() {
  std::vector<zn::MeshCollider*> cols;
  gameObject().GetComponentsInChildren<zn::MeshCollider>(cols, true);
  for (zn::MeshCollider* c : cols) c->SetEnabled(false);
}

void DisableObj::OnCreate() {
  // The lambda captures this, so the component must outlive any call.
  RegisterOperation("Disable", [this](const zn::Arg&) { Disable(); });
}

}  // namespace Zarnet
