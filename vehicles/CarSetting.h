#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace zn {
class AudioSource;
class Light;
class ParticleSystem;
class WheelCollider;
}  // namespace zn

namespace Zarnet {

/// Which visual wheels there are and which axles are driven.
struct ConnectWheel {
  bool frontWheelDrive = true;
  zn::Weak<zn::GameObject> frontRight, frontLeft;
  bool backWheelDrive = true;
  zn::Weak<zn::GameObject> backRight, backLeft;
};

/// Wheel radius (m), wheel mass (kg) and suspension travel (m).
struct WheelSetting {
  float Radius = 0.4f;
  float Weight = 1000.0f;
  float Distance = 0.2f;
};

struct CarWheels {
  ConnectWheel wheels;
  WheelSetting setting;
};

struct CarLights {
  std::vector<zn::Weak<zn::Light>> brakeLights;
  std::vector<zn::Weak<zn::Light>> reverseLights;
};

struct CarSounds {
  zn::Weak<zn::AudioSource> IdleEngine, crash, horn, nitro, closeDoor, openDoor;
};

struct CarParticles {
  /// Template name of the skid particle object (carries a particle system); empty: none.
  std::string brakeParticlePerfab;
  zn::Weak<zn::ParticleSystem> shiftParticle1, shiftParticle2;
};

/// One ground kind: its collider tag, whether it makes the wheel particle run at speed,
/// its skid and rolling sounds and the particle colour. grip scales the tyres' stiffness
/// on it; slideGrip (≤ 1) is the share of the peak grip left to a locked or spinning tyre.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;
  zn::ClipRef brakeSound, groundSound;
  zn::Vec4 brakeColor{1.0f};
  float grip = 1.0f;
  float slideGrip = 1.0f;
};

/// A car's tuning (defaults are those of a new controller).
struct CarSetting {
  zn::Weak<zn::GameObject> carSteer;
  std::vector<HitGround> hitGround{HitGround{}};
  float springs = 25000.0f;
  float dampers = 1500.0f;
  float carPower = 120.0f;
  float shiftPower = 150.0f;
  float brakePower = 8000.0f;
  zn::Vec3 shiftCentre{0.0f, -0.8f, 0.0f};
  float maxSteerAngle = 25.0f;
  float shiftDownRPM = 1500.0f;
  float shiftUpRPM = 2500.0f;
  float idleRPM = 500.0f;
  float stiffness = 2.0f;
  bool automaticGear = true;
  std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
  float LimitBackwardSpeed = 60.0f;
  float LimitForwardSpeed = 220.0f;
};

/// One runtime wheel (order: front right, front left, back right, back left).
struct WheelComponent {
  zn::Weak<zn::GameObject> wheel;
  zn::WheelCollider* collider = nullptr;
  zn::Vec3 startPos{0.0f};
  float rotation = 0.0f;
  float rotation2 = 0.0f;
  float maxSteer = 0.0f;
  bool drive = false;
  float pos_y = 0.0f;
};

}  // namespace Zarnet
