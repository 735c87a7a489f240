#pragma once
#include "engine/core/Math.h"
#include "vehicles/CarSpec.h"

namespace zn {
class GameObject;
class Scene;
}  // namespace zn

namespace Zarnet {

/// Car layout the builder uses (metres, local to the root).
struct CarLayout {
  /// Handle trigger beside the driver's (left) door: size and gap from the body side.
  static constexpr float kTriggerWidth = 1.6f;
  /// Exit points: this far out from the body side.
  static constexpr float kExitGap = 1.3f;
};

/// Builds the working part of a car of the given kind at pos facing rot: root (tag "Vehicle",
/// Rigidbody, AIVehicle, CarComponents, VehicleControl, the package's controller), a box
/// body, four visual wheel objects (wheel colliders on layer 8 are made by the controller),
/// the driver's and passenger seats, three exits (left, right, behind), and the
/// "HandleTrigger" beside the driver's door. The status starts EmptyOff. Meshes, lights and
/// sounds are added by the car templates.
zn::GameObject* BuildCar(zn::Scene& scene, const CarSpec& spec, zn::Vec3 pos, zn::Quat rot = zn::kIdentity);
/// The same on a fresh root that is already placed (a template builder's root).
void AssembleCar(zn::GameObject& root, const CarSpec& spec);
/// Height of the root above flat ground when the car rests on its springs (m).
float CarRestHeight(const CarSpec& spec);

}  // namespace Zarnet
