#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "vehicles/CarSetting.h"
#include "vehicles/VehicleEnums.h"

namespace Zarnet {

/// One car kind as a designer tunes it in data/cars/<kind>.json: body, layout and the
/// controller's tuning. Loaded once per run; a bad or missing value stops the load.
struct CarSpec {
  std::string kind;
  VehicleType vehicleType = VehicleType::None;
  bool police = false;
  /// Body mass (kg), body box (m), paint colour.
  float mass = 1200.0f;
  zn::Vec3 bodySize{1.8f, 0.9f, 4.2f};
  zn::Vec4 color{0.8f, 0.1f, 0.1f, 1.0f};
  /// Wheel positions: half track, half wheelbase, wheel object height above the root (m).
  float halfTrack = 0.8f, halfWheelbase = 1.3f, wheelHeight = -0.3f;
  /// Health of the vehicle record.
  float health = 1000.0f;
  WheelSetting wheel;
  bool frontWheelDrive = false, backWheelDrive = true;
  CarSetting setting;
  /// Engine efficiency by revolutions (entry k covers k × 250 … k × 250 + 250 rev/min): the
  /// power curve.
  std::array<float, 22> efficiency{};
  /// Grip (stiffness multiplier) and locked-tyre share per ground tag, beyond "street".
  std::vector<HitGround> grounds;
};

/// Parses one kind's JSON text; `file` names it in errors. Throws std::runtime_error
/// "<file>: <field>: <problem>" on the first bad or missing value.
CarSpec ParseCarSpec(const std::string& text, const std::string& file);
/// Reads and parses <dir>/<kind>.json.
CarSpec LoadCarSpec(const std::string& dir, const std::string& kind);
/// The car kinds the city uses, in template order.
const std::vector<std::string>& CarKinds();
/// The folder of the car files: "cars" in the designer's data folder (DataDir()).
std::string CarDataDir();

}  // namespace Zarnet
