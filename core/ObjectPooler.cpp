#include "core/ObjectPooler.h"

#include "engine/core/Log.h"

namespace Zarnet {

zn::SceneInstance<ObjectPooler> ObjectPooler::instance;

void ObjectPooler::OnCreate() {
  zn::RegisterManager(this);
  zn::Transform* parent = poolTransform ? &poolTransform->transform() : &transform();
  for (const Pool& p : pools) {
    if (poolDictionaty.count(p.tag)) {
      zn::LogWarning("pool tag " + p.tag + " configured twice; the first one is kept");
      continue;
    }
    auto& queue = poolDictionaty[p.tag].items;
    for (int i = 0; i < p.exampleSize; ++i) {
      zn::GameObject* o = scene().Instantiate(p.prefab, zn::Vec3(0.0f), zn::kIdentity, parent);
      if (!o) break;
      o->SetActive(false);
      queue.emplace_back(o);
    }
  }
}

void ObjectPooler::OnRemove() {
  zn::UnregisterManager(this);
}

zn::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, zn::Vec3 position, zn::Quat rotation) {
  auto it = poolDictionaty.find(tag);
  if (it == poolDictionaty.end()) return nullptr;
  Ring& ring = it->second;
  // Instances removed by someone else are skipped (and read as empty from then on).
  zn::GameObject* o = nullptr;
  for (size_t tries = 0; tries < ring.items.size() && !o; ++tries) {
    o = ring.items[ring.next].get();
    ring.next = (ring.next + 1) % ring.items.size();
  }
  if (!o) return nullptr;
  // Spawned instances stay on; one taken again is switched off first, so that an effect that
  // plays itself when switched on starts over at its new place.
  if (o->activeSelf()) o->SetActive(false);
  o->SetActive(true);
  o->transform().SetPositionAndRotation(position, rotation);
  return o;
}

}  // namespace Zarnet
