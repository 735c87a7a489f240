#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace zn {

class CarPhysicsController;
class CarFollowCamera;

/// The car-physics package's scene manager: holds the active player vehicle and the follow
/// camera. One per scene, registered with its scene: scene().Service<CarPhysicsManager>().
class CarPhysicsManager : public Component {
 public:
  /// This scene's manager (see engine/core/SceneManager.h).
  static SceneInstance<CarPhysicsManager> instance;
  Weak<CarPhysicsController> activePlayerVehicle;
  Weak<CarFollowCamera> followCamera;

  /// Registers the car the player drives (nullptr clears it).
  void SetActivePlayerVehicle(CarPhysicsController* car);
  CarPhysicsController* GetActivePlayerVehicle() const { return activePlayerVehicle.get(); }

  void OnCreate() override;
  void OnRemove() override;
};

}  // namespace zn
