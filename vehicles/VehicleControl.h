#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "vehicles/CarSetting.h"
#include "vehicles/VehicleEnums.h"

namespace zn {
class Rigidbody;
struct Collision;
struct WheelHit;
}  // namespace zn

namespace Zarnet {

class AIVehicle;

/// The game's four-wheel car controller. Each physics step it reads the inputs that the car's
/// AIVehicle status selects (player drive inputs, traffic driver, nothing) and turns them into
/// motor and brake torque, steering and tyre grip on four wheel colliders it creates itself.
/// Speeds are in the game's unit: body speed in m/s × 2.7.
class VehicleControl : public zn::Component {
 public:
  static constexpr int kTableSize = 22;
  /// Speed unit: m/s × kSpeedUnit.
  static constexpr float kSpeedUnit = 2.7f;

  AIVehicle* AIVScript = nullptr;
  CarWheels carWheels;
  CarLights carLights;
  CarSounds carSounds;
  CarParticles carParticles;
  CarSetting carSetting;

  float steer = 0.0f;
  float accel = 0.0f;
  bool brake = false;
  bool shifmotor = false;
  float curTorque = 100.0f;
  float powerShift = 100.0f;
  bool shift = false;
  float speed = 0.0f;
  float lastSpeed = -10.0f;
  bool carOff = true;
  std::array<float, kTableSize> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f,
                                                1.0f, 0.95f, 0.8f, 0.7f, 0.6f, 0.5f, 0.45f, 0.4f,
                                                0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
  float efficiencyTableStep = 250.0f;
  float shiftDelay = 0.0f;
  int currentGear = 0;
  bool NeutralGear = true;
  float motorRPM = 0.0f;
  bool Backward = false;
  float wantedRPM = 0.0f;
  float w_rotate = 0.0f;
  float slip = 0.0f;
  float slip2 = 0.0f;
  std::array<zn::Weak<zn::GameObject>, 4> Particle{};
  zn::Quat steerCurAngle = zn::kIdentity;
  zn::Rigidbody* myRigidbody = nullptr;
  std::array<WheelComponent, 4> wheels{};
  float rpm = 0.0f;
  int motorizedWheels = 0;
  int currentWheel = 0;
  bool stopCar = false;

  /// Builds the wheels from the template fields; runs when the object first becomes active.
  void OnCreate() override;
  /// Engine sound muting by status; copies the gearbox figures to AIVehicle while the player
  /// drives; manual shifts on Page Up / Page Down.
  void OnFrame() override;
  /// Inputs by status, gearbox, lights, torque, brakes, grip, boost, skids, engine pitch.
  void OnPhysicsStep() override;
  /// Crash sound; a struck car loses grip (its slip2 up to 10) and this one's spin is damped.
  void OnContactEnter(const zn::Collision& c) override;
  /// Keeps a touching car's slip2 at 2.
  void OnContactStay(const zn::Collision& c) override;

  /// One gear up (ignored while a shift is pending or in the top gear); next shift ≥ 1 s later.
  void ShiftUp();
  /// One gear down (manual: 2 → 1 → neutral → reverse); next shift ≥ 0.1 s later.
  void ShiftDown();
  /// Holds the car for 1 s unless an external brake is already on.
  void ShortBrake();
  /// Holds the car until stopCar is cleared by its owner.
  void LongBrake();
  /// The car's status (EmptyOff without an AIVehicle).
  VehicleStatus status() const;
  /// The ground kind a wheel touched last step (nullptr in the air or on an unknown tag).
  const HitGround* groundOf(int wheel) const { return ground_[static_cast<size_t>(wheel)]; }

 private:
  float Now() const;
  void ReadInputs(VehicleStatus st);
  void UpdateLights(float dt);
  void WheelStep(int i, bool braking, float e, float dt);
  void GroundEffects(int i, const zn::WheelHit& hit, float dt);
  /// A wheel's skid smoke and its sound, found once on its particle object (Particle[i]).
  struct WheelFx {
    zn::Weak<zn::GameObject> on;
    zn::Weak<zn::ParticleSystem> smoke;
    zn::Weak<zn::AudioSource> sound;
  };
  /// The effects on Particle[i], looked up again only when that object changed.
  const WheelFx& FxOf(int i);
  std::array<WheelFx, 4> fx_{};
  zn::Routine ShortBrakeIE();
  zn::RoutineHandle shortBrake_;
  std::array<const HitGround*, 4> ground_{};
  std::array<bool, 4> groundedFlag_{};
  bool created_ = false;
};

}  // namespace Zarnet
