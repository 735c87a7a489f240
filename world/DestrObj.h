#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace Zarnet {

/// A breakable street prop: a vehicle driving into its trigger knocks it loose (its body
/// turns dynamic), spawns its pooled effect (e.g. "Box" debris) and arms its recycler.
class DestrObj : public zn::Component {
 public:
  std::string obj;  ///< tag of the pooled effect; empty for none
  bool up = false;  ///< the effect one metre higher
  void OnTriggerEnter(zn::Collider& other) override { Hit(other.gameObject()); }
  /// A solid prop breaks the same way when a vehicle runs into it.
  void OnContactEnter(const zn::Collision& c) override;
  bool broken() const { return broken_; }

 private:
  void Hit(zn::GameObject& other);
  bool broken_ = false;
};

}  // namespace Zarnet
