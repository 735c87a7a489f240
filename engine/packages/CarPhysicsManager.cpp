/*
 * Holds the scene's active vehicle and registers the manager on creation; OnRemove must undo that
 * registration so lookups don't reach a removed component.
 */
#include "engine/packages/CarPhysicsManager.h"

#include "engine/packages/CarFollowCamera.h"
#include "engine/packages/CarPhysicsController.h"

namespace zn {

SceneInstance<CarPhysicsManager> CarPhysicsManager::instance;

void CarPhysicsManager::SetActivePlayerVehicle(CarPhysicsController* car) { activePlayerVehicle = car; }

void CarPhysicsManager::OnCreate() { RegisterManager(this); }

void CarPhysicsManager::OnRemove() {
  UnregisterManager(this);
}

}  // namespace zn
