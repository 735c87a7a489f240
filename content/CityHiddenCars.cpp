/*
 * Spawns police cars from a template at the layout's first spots, all within one scene batch.
 */
#include "content/CityHiddenCars.h"

#include "engine/core/Scene.h"
#include "vehicles/HideVehicle.h"

namespace zn::content {

void PlaceHiddenCars(Scene& scene, const CityLayout& city, int count) {
  scene.BeginBatch();
  // A count above the number of spots stops at the last spot; zero or less places nothing.
  for (int k = 0; k < count && k < static_cast<int>(city.hiddenCarSpots.size()); ++k) {
    const Placement& p = city.hiddenCarSpots[static_cast<size_t>(k)];
    if (GameObject* car = scene.Instantiate("Car_police", p.position + Vec3(0, 1.0f, 0), Euler(0, p.yaw, 0))) {
      car->SetName("HiddenCar");
      car->AddComponent<Zarnet::HideVehicle>();
    }
  }
  scene.EndBatch();
}

}  // namespace zn::content
