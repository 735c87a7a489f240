#include "vehicles/AIVehicle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace Zarnet {

void AIVehicle::OnCreate() {
  rb = gameObject().GetComponent<zn::Rigidbody>();
  mHealth = health;
}

void AIVehicle::RefreshGUIHP() {
  if (health != 0.0f && ChangeEvent.Count() > 0) ChangeEvent.Invoke(mHealth / health);
}

void AIVehicle::HitVehicle(float damage, bool /*fromGG*/) {
  if (dead || damage <= 0.0f) return;
  mHealth = std::max(0.0f, mHealth - damage);
  RefreshGUIHP();
  if (mHealth <= 0.0f) dead = true;
}

}  // namespace Zarnet
