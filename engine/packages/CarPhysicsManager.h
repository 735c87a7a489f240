#pragma once
#include "engine/core/Component.h"

namespace zn {

class CarPhysicsController;
class CarFollowCamera;

/// The car-physics package's scene manager: holds the active player vehicle and the follow
/// camera. One per scene; `instance` is set on creation and cleared on removal.
class CarPhysicsManager : public Component {
 public:
  static CarPhysicsManager* instance;
  Weak<CarPhysicsController> activePlayerVehicle;
  Weak<CarFollowCamera> followCamera;

  /// Registers the car the player drives (nullptr clears it).
  void SetActivePlayerVehicle(CarPhysicsController* car);
  CarPhysicsController* GetActivePlayerVehicle() const { return activePlayerVehicle.get(); }

  void OnCreate() override;
  void OnRemove() override;
};

}  // namespace zn
