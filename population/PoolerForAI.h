#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Zarnet {

/// One pooled object and the index of the template it was made from.
struct PoolObj {
  zn::Weak<zn::GameObject> obj;
  int id = 0;
};

enum class PoolObjs { zombies = 0, meats = 1 };

/// The pools of zombie bodies and gore pieces, filled at creation so that play never has to
/// build one (an empty zombie pool grows by one body instead of failing).
class PoolerForAI : public zn::Component {
 public:
  /// This scene's pool (see engine/core/SceneManager.h).
  static zn::SceneInstance<PoolerForAI> instance;

  /// Where pooled bodies wait (out of sight).
  zn::Weak<zn::GameObject> navmeshPoint;
  /// Zombie template names; `meats[i]` is the gore template of `zombies[i]`.
  std::vector<std::string> zombies, meats;
  int amountH = 10, amountM = 3;
  std::vector<PoolObj> poolZombies, poolMeats;

  void OnCreate() override;
  void OnRemove() override;

  /// Activates a pooled object at a place; nullptr only when no template can be built.
  /// For zombies `id` is not used; for gore it is the dying zombie's template index.
  zn::GameObject* TakeFromPool(PoolObjs kind, zn::Vec3 position, zn::Quat rotation, int id);
  /// Deactivates and stores an object under the pool.
  void ReturnInPool(PoolObjs kind, zn::GameObject* object, int id);
  /// Objects ever built by the pool (growth after creation shows the sizes were short).
  int built() const { return built_; }

 private:
  zn::GameObject* Make(const std::string& templ, int id);
  int built_ = 0;
  std::vector<bool> missingLogged_;
};

}  // namespace Zarnet
