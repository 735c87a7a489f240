#pragma once
// The one entry point through which weapons, explosions, flames and water damage a car or a
// motorbike; it sits on the vehicle's root next to its AIVehicle.
#include "weapons/HitDoors.h"

namespace Zarnet {

class AIVehicle;

class VehicleHit : public VehicleHitDoor {
 public:
  zn::Weak<AIVehicle> v;

  /// Takes the AIVehicle of the same object.
  void OnStart() override;
  /// Forwards to AIVehicle::HitVehicle; `expl` is accepted and not used.
  void HitVehicle(float damage, zn::Transform* shooter, bool fromGG, bool expl) override;
  /// The VehicleHit on the root of what `hit` belongs to, or nullptr (how weapons find it).
  static VehicleHit* Of(zn::GameObject& hit);
};

}  // namespace Zarnet
