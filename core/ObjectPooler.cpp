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
    auto& queue = poolDictionaty[p.tag];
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
  auto& queue = it->second;
  // Instances removed by someone else are dropped from the queue.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  if (queue.empty()) return nullptr;
  zn::Weak<zn::GameObject> front = queue.front();
  queue.pop_front();
  zn::GameObject* o = front.get();
  // Spawned instances stay on; one taken again is switched off first, so that an effect that
  // plays itself when switched on starts over at its new place.
  if (o->activeSelf()) o->SetActive(false);
  o->SetActive(true);
  o->transform().SetPositionAndRotation(position, rotation);
  queue.push_back(front);
  return o;
}

}  // namespace Zarnet
