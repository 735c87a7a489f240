#pragma once
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Zarnet {

/// One pool record: which template to copy, under which tag, how many copies.
struct Pool {
  std::string prefab;  // template name
  std::string tag;
  int exampleSize = 0;
};

/// The pool of short-lived effect objects ("Hit", "Blood", "Expl", ...). Built once on
/// creation; never grows: past its size the oldest instance is reused.
class ObjectPooler : public zn::Component {
 public:
  static zn::SceneInstance<ObjectPooler> instance;

  zn::Weak<zn::GameObject> poolTransform;
  std::vector<Pool> pools;

  void OnCreate() override;
  void OnRemove() override;

  /// (Re)activates and places the instance at the front of the tag's queue and moves it to the
  /// back; nullptr when no pool has that tag.
  zn::GameObject* SpawnFromPool(const std::string& tag, zn::Vec3 position, zn::Quat rotation);

 private:
  // One ring per tag, oldest instance at `next` (a fixed array: taking one allocates nothing).
  struct Ring {
    std::vector<zn::Weak<zn::GameObject>> items;
    size_t next = 0;
  };
  std::unordered_map<std::string, Ring> poolDictionaty;
};

}  // namespace Zarnet
