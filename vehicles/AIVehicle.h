#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "vehicles/VehicleEnums.h"

namespace zn {
class AudioSource;
class Rigidbody;
}  // namespace zn

namespace Zarnet {

/// A vehicle's identity and health record: status, kind, health and the copies of the
/// controller's speed, gear and engine figures that the HUD reads. (Traffic driving is
/// added to it by the traffic subsystem.)
///
/// Driving a car from code (the traffic driver): set vehicleStatus = AI, then write AIAccel
/// (−1 brake/reverse … 1 full throttle), AISteer (−1 left … 1 right) and AIBrake (hand brake)
/// any time before a physics step; VehicleControl applies them in that step and writes
/// vehicleSpeed back (game speed units, m/s × 2.7). While the status is AI, VehicleControl
/// sets AIActive each frame. The player's seat sets the status to Player and leaving sets
/// EmptyOn; nothing else changes it.
class AIVehicle : public zn::Component {
 public:
  /// Health share changed: current health / full health.
  zn::Event<float> ChangeEvent;
  /// Selects the controller's input source each step (see above).
  VehicleStatus vehicleStatus = VehicleStatus::Player;
  VehicleType vehicleType = VehicleType::None;
  bool policeAI = false;
  /// Full health (template) and current health.
  float health = 1000.0f;
  float mHealth = 1000.0f;
  bool dead = false;
  bool AIActive = true;
  /// Traffic driver outputs.
  float AIAccel = 0.0f, AISteer = 0.0f;
  bool AIBrake = false;
  /// Copied from the car controller: speed (×2.7 m/s units), and while the player drives
  /// the gearbox and engine figures.
  float vehicleSpeed = 0.0f;
  bool automaticGear = true, neutralGear = false;
  int currentGear = 0;
  float motorRPM = 0.0f, powerShift = 100.0f;
  zn::Weak<zn::AudioSource> horn;
  zn::Weak<zn::Rigidbody> rb;

  /// Finds the car's rigid body; current health starts full.
  void OnCreate() override;
  /// Raises ChangeEvent(mHealth / health) when health ≠ 0 and someone listens.
  void RefreshGUIHP();
  /// Takes damage (≥ 0); at 0 health the vehicle is dead. fromGG: caused by the player.
  void HitVehicle(float damage, bool fromGG);
};

}  // namespace Zarnet
