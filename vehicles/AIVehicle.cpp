/*
 * Sets up the health record that RefreshGUIHP reports as a share, for example 250 of 1000 as 0.25.
 */
#include "vehicles/AIVehicle.h"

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

}  // namespace Zarnet
