/*
 * Decides at start whether the car is still to be found: a stored flag for its id switches the
 * object off, otherwise a routine adds its minimap icon. UnlockCar sets that flag, which takes
 * effect at a later start and leaves the car in place for the present ride.
 */
#include "vehicles/HideVehicle.h"

#include "core/PlayerManager.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/ArrayPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "hud/Minimap.h"
#include "menu/CarLocked.h"

namespace Zarnet {

std::string HideVehicle::OpenKey(int carId) { return "Car" + std::to_string(carId) + "Open"; }

int HideVehicle::carId() const {
  const CarLocked* lock = gameObject().GetComponentInChildren<CarLocked>(true);
  return lock ? lock->carId : -1;
}

void HideVehicle::OnStart() {
  const int id = carId();
  const zn::PrefsStore* prefs = scene().Service<zn::PrefsStore>();
  // Without a CarLocked the id is -1, so the car is never treated as owned.
  if (id >= 0 && prefs && zn::ArrayPrefs::GetBool(*prefs, OpenKey(id), false)) {
    gameObject().SetActive(false);
    return;
  }
  // The car is shown on the minimap while it waits to be found.
  StartRoutine(Minimap());
}

void HideVehicle::UnlockCar() {
  const int id = carId();
  if (id < 0) return;
  if (zn::PrefsStore* prefs = scene().Service<zn::PrefsStore>()) zn::ArrayPrefs::SetBool(*prefs, OpenKey(id), true);
  if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->TextMessage(2.0f, "Unlock the car", true);
}

zn::Routine HideVehicle::Minimap() {
  co_await zn::NextFrame{};
  // The class name needs its namespace because the member function Minimap hides it here.
  if (Zarnet::Minimap* map = scene().Service<Zarnet::Minimap>()) map->AddObject(&gameObject(), Zarnet::Minimap::kCar);
}

}  // namespace Zarnet
