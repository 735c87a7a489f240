/*
 * Hands damage to the vehicle's AIVehicle and finds this component from a hit part through the
 * hierarchy root.
 */
#include "vehicles/VehicleHit.h"

#include "engine/core/GameObject.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {

void VehicleHit::OnStart() {
  if (!v) v = gameObject().GetComponent<AIVehicle>();
}

void VehicleHit::HitVehicle(float damage, zn::Transform* shooter, bool fromGG, bool /*expl*/) {
  // Repeats the lookup for hits that arrive before OnStart.
  if (!v) v = gameObject().GetComponent<AIVehicle>();
  if (AIVehicle* a = v.get()) a->HitVehicle(damage, shooter, fromGG);
}

VehicleHit* VehicleHit::Of(zn::GameObject& hit) {
  return hit.transform().root().gameObject().GetComponent<VehicleHit>();
}

}  // namespace Zarnet
