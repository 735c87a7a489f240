#include "engine/packages/CarPhysicsManager.h"

#include "engine/packages/CarFollowCamera.h"
#include "engine/packages/CarPhysicsController.h"

namespace zn {

CarPhysicsManager* CarPhysicsManager::instance = nullptr;

void CarPhysicsManager::SetActivePlayerVehicle(CarPhysicsController* car) { activePlayerVehicle = car; }

void CarPhysicsManager::OnCreate() { instance = this; }

void CarPhysicsManager::OnRemove() {
  if (instance == this) instance = nullptr;
}

}  // namespace zn
