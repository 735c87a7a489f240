#pragma once
#include <string>
#include <vector>

#include "vehicles/CarSpec.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// One car template: its name ("Car_<kind>"), the tuning it was built from and the lock the
/// garage knows it by.
struct CarTemplate {
  std::string name;
  Zarnet::CarSpec spec;
  int carId = 0;
  int carPrice = 0;
};

/// Reads every car kind's data file from `dataDir` and registers the car templates
/// ("Car_compact", "Car_sedan", "Car_sports", "Car_taxi", "Car_cargo", "Car_police") and the
/// skid particle template. A bad or missing value throws std::runtime_error naming the file
/// and the field, before anything is registered.
std::vector<CarTemplate> RegisterCarTemplates(Scene& scene, const std::string& dataDir);

}  // namespace zn::content
