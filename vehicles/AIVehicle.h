#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "vehicles/VehicleEnums.h"

namespace zn {
class AudioSource;
class Rigidbody;
struct Collision;
}  // namespace zn

namespace Zarnet {

class Node;
class TrafficSensor;

/// A vehicle's identity and health record — status, kind, health with smoke, explosion and
/// wreck, and the copies of the controller's speed, gear and engine figures that the HUD
/// reads — and, while the status is AI, the traffic driver that follows the road graph
/// (traffic/AIVehicleDriving.cpp; damage in traffic/AIVehicleDamage.cpp).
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

  /// Seconds a traffic car shot at drives off faster.
  static constexpr float kPanicSeconds = 10.0f;
  // --- template values (what the car's template sets) ---
  bool startCar = false, destroyAfterCrash = false, onExit = false, notPol = false, hashPolVehicle = false;
  bool awakeInit = false;
  float waitingTime = 0.0f, wR = 0.0f;
  /// Shot at while in traffic, and the seconds of panic left.
  bool hitting = false;
  float hittingTimer = 0.0f;
  /// Cruise throttle factor (the throttle is this / 50, or / 30 for police) and steering smoothing.
  float forwardSpeed = 1.0f;
  float steerSpeed = 1.0f;
  /// Arrival radius at a waypoint (m).
  float nextNodeDistance = 10.0f;
  float rayCastLentgh = 1.0f, rayCastBackLentgh = 1.0f, rayCastAngle = 1.0f;
  bool drawGozmos = true;
  /// The front sensor point; arrival distances are measured from it.
  zn::Weak<zn::GameObject> raycastPoint;
  /// Explosion radius (m); the wreck (a disabled child) and the smoke shown below a third of health.
  float explsRadius = 15.0f;
  zn::Weak<zn::GameObject> destrBody, smokeParticle;
  /// Mission vehicle flags and route (only HitVehicle reads them).
  bool missionMove = false, agression = false;
  std::vector<zn::Weak<zn::GameObject>> missionPoints;
  int currentPoint = 0;

  // --- the traffic driver ---
  bool trafficStop = false;
  /// Waypoint reached last, the one before it, and the waypoint (or junction) driven to.
  zn::Weak<zn::GameObject> currentNode, lastNode, nextNode;
  WayMove wayMove = WayMove::Center;
  /// The nodeState of the road end through which the vehicle left the last junction.
  std::string myStatue;
  bool oneWay = false;
  float widthDistance = 0.0f, minWidthDistance = 0.0f, maxWidthDistance = 0.0f;
  /// A police driver wants its vehicle to stop; the driving step brakes while it is set.
  bool stop = false;
  float raycastSteer = 0.0f;
  float currentFwdSpeed = 0.0f;
  /// Obstacle terms, set by the car's TrafficSensor: seconds stuck (≥ 3 reverses), reversing,
  /// and steering corrections (degrees / 50) away from an obstacle.
  float stopTimer = 0.0f;
  bool RearGear = false;
  float RightHitDistance = 0.0f, LeftHitDistance = 0.0f;
  float targetAngle = 0.0f;
  int randomWays = 0;
  bool wayActive = false, waysActive = false;
  zn::Weak<zn::GameObject> player;
  zn::Weak<Node> nodeComponenet;
  bool smoke = false, react = false;
  /// What the car sees in front of it (traffic only); may be empty.
  zn::Weak<TrafficSensor> sensor;

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnContactEnter(const zn::Collision& c) override;
  /// Starts the traffic driver on currentNode / nextNode (called by the traffic spawner).
  void Init();
  /// Damage from `shooter` (may be null); at 0 health the vehicle explodes into its wreck.
  void HitVehicle(float damage, zn::Transform* shooter, bool fromGG);
  /// The explosion: blast, wreck, occupants' deaths; the vehicle is removed.
  void DestroyVehicle(bool fromGG);
  /// One driving step: throttle, steering, route, target angle.
  void DrivingStep();
  /// The route: arrivals, junction exits, light stops, advancing along the road.
  void AIControl();
  /// A random exit of junction `node` other than the road end the vehicle came by; sets the
  /// direction of travel and the lane; nullptr when the junction has no other exit.
  zn::GameObject* RandomWay(zn::GameObject* node, int maxWays);
  /// Draws a new lane offset when the waypoint's width differs from the current range.
  void RefreshLane(const Node& n);
  /// True when `waypoint` is a road end whose light holds this car (arriving, not Go).
  bool MustStopAt(const zn::GameObject& waypoint) const;

  /// Finds the car's rigid body; current health starts full.
  void OnCreate() override;
  /// Raises ChangeEvent(mHealth / health) when health ≠ 0 and someone listens.
  void RefreshGUIHP();
  /// Damage without a shooter.
  void HitVehicle(float damage, bool fromGG) { HitVehicle(damage, nullptr, fromGG); }

 private:
  void CountTrafficBump(const zn::Collision& c);
  bool wasAtLight_ = false;
};

}  // namespace Zarnet
