#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace zn {
class Renderable;
}

namespace Zarnet {

class StatesManager;
class ZombieAI;
struct Sector;

/// The recycler on every pooled body, gore piece and wreck: once armed (1 s after it is
/// enabled) it watches its distance to the player and sends the object back to its pool,
/// relocates it ahead of the player or destroys it.
class DestroyGameObject : public zn::Component {
 public:
  float clearDistance = 150.0f;  ///< metres
  zn::Weak<zn::GameObject> myRoot;
  /// Alternative body models; one is chosen at random each time the object is enabled.
  std::vector<zn::Weak<zn::GameObject>> bodies;
  zn::Weak<zn::Renderable> myBody;
  bool human = false, meats = false, wreckage = false, destroyObject = false;
  zn::Weak<StatesManager> sm;
  zn::Weak<ZombieAI> zai;
  float dis = 0;
  bool wait_ = false;
  int id = 0;

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  /// Recycles this object at once (a zombie blown to pieces, a gore piece done with).
  void Pooling();
  /// The body model chosen at the last enable (nullptr without bodies).
  zn::GameObject* activeBody() const { return activeBody_.get(); }
  /// True when the watched renderer (any renderer of the chosen body) was seen by a camera
  /// in the last render phase.
  bool Visible() const;
  /// Seconds until armed after an enable.
  static constexpr float kGraceSeconds = 1.0f;

 private:
  void FindBody();
  zn::GameObject* Root() { return myRoot ? myRoot.get() : &gameObject(); }
  void LeaveCount();
  void ToZombiePool();
  void ToMeatPool();
  float armTimer_ = 0;
  zn::Weak<zn::GameObject> activeBody_;
  std::vector<zn::Weak<zn::Renderable>> bodyRenderers_;
};

}  // namespace Zarnet
