#pragma once
#include "content/city/CityLayout.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// Police cars hidden at the first `count` of the city's hidden-car spots (parking-lot
/// corners and clearings in the green belts), each with a HideVehicle: found and entered,
/// the car is the player's in the garage. Needs the car templates.
void PlaceHiddenCars(Scene& scene, const CityLayout& city, int count = 3);

}  // namespace zn::content
