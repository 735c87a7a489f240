#pragma once
// What every car carries for damage and traffic: the hit entry point, a front sensor point,
// the smoke shown when badly hurt, and the wreck that replaces it when it explodes.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace zn {
class GameObject;
}

namespace zn::content {

/// The wreck's looks, made once and shared by every car.
struct DamageLooks {
  MeshHandle shell;
  MaterialHandle burnt;
  static DamageLooks Make();
};

/// Adds to a car's root, for damage and for driving in traffic: VehicleHit, the "RaycastPoint" at the front bumper, the "Smoke"
/// effect over the bonnet (off), and the "DestroyedBody" wreck (a burnt shell of the body's
/// size with its own body and collider, off until the car explodes), and points the car's
/// AIVehicle at them, with the traffic driver's tuning. `bodySize` is the car body's box (m), `bodyY` its centre height.
void AddVehicleParts(GameObject& root, Vec3 bodySize, float bodyY, const DamageLooks& looks);

}  // namespace zn::content
