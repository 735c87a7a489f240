/*
 * Simulates a car in fixed physics steps. OnPhysicsStep reads the inputs first, lets the gearbox
 * react to them, then runs WheelStep on the four wheels, which sets brakes and grip and sums up
 * wheel rpm; from that sum come the engine rpm and, in a second loop, motor torque and steering.
 * The wheels share slip, curTorque and wantedRPM, so the order of these stages matters.
 * GroundEffects records the ground under a wheel for the grip of the following step, and the
 * contact callbacks reach into the other car by writing its slip2.
 */
#include "vehicles/VehicleControl.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {

namespace {
constexpr int32_t kKeyPageUp = 75 | zn::Key::kScan;
constexpr int32_t kKeyPageDown = 78 | zn::Key::kScan;
// When motorRPM passes the limit it is set back to 5200, so an engine held at the limit swings
// between the two values.
constexpr float kRevLimit = 5500.0f;
constexpr float kRevDrop = 5200.0f;
const char* const kWheelSuffix = "_Collider";
}  // namespace

float VehicleControl::Now() const { return static_cast<float>(time().time); }

VehicleStatus VehicleControl::status() const {
  return AIVScript ? AIVScript->vehicleStatus : VehicleStatus::EmptyOff;
}

void VehicleControl::OnCreate() {
  // A second run would add another four colliders to the car.
  if (created_) return;
  created_ = true;
  zn::Scene& s = scene();
  AIVScript = gameObject().GetComponent<AIVehicle>();
  myRigidbody = gameObject().GetComponent<zn::Rigidbody>();
  if (AIVScript && carSounds.horn) AIVScript->horn = carSounds.horn;
  // UpdateLights is skipped for a car in EmptyOff, so its lights have to be put out here.
  if (status() != VehicleStatus::EmptyOff) {
    carOff = false;
  } else {
    carOff = true;
    for (auto& l : carLights.brakeLights)
      if (l) l->SetEnabled(false);
    for (auto& l : carLights.reverseLights)
      if (l) l->SetEnabled(false);
  }
  // NeutralGear blocks motor torque, and ShiftUp does not clear it for an automatic, so it has to
  // be cleared before the first drive.
  if (carSetting.automaticGear) NeutralGear = false;

  const ConnectWheel& cw = carWheels.wheels;
  // Front wheels come first: the code treats index 0 and 1 as front, 2 and 3 as back.
  const zn::Weak<zn::GameObject>* visuals[4] = {&cw.frontRight, &cw.frontLeft, &cw.backRight, &cw.backLeft};
  zn::Transform& root = transform();
  for (int i = 0; i < 4; ++i) {
    WheelComponent& w = wheels[static_cast<size_t>(i)];
    bool front = i < 2;
    w.wheel = *visuals[i];
    w.maxSteer = front ? carSetting.maxSteerAngle : 0.0f;
    w.drive = front ? cw.frontWheelDrive : cw.backWheelDrive;
    zn::GameObject* vis = w.wheel.get();
    std::string name = (vis ? vis->name() : std::string("Wheel") + std::to_string(i)) + kWheelSuffix;
    zn::GameObject* o = s.CreateObject(name, &root);
    // Position comes from the visual wheel but rotation from the car body, so a turned wheel model
    // does not skew the collider's rolling direction.
    o->transform().SetPositionAndRotation(vis ? vis->transform().position() : root.position(), root.rotation());
    w.startPos = o->transform().localPosition();
    w.pos_y = w.startPos.y;
    o->SetLayer(kWheelLayer);
    auto* col = o->AddComponent<zn::WheelCollider>();
    const WheelSetting& ws = carWheels.setting;
    col->suspensionDistance = ws.Distance;
    col->suspensionSpring.spring = carSetting.springs;
    col->suspensionSpring.damper = carSetting.dampers;
    col->radius = ws.Radius;
    col->mass = ws.Weight;
    col->forwardFriction.asymptoteValue = 5000.0f;
    col->forwardFriction.extremumSlip = 2.0f;
    col->forwardFriction.asymptoteSlip = 20.0f;
    col->forwardFriction.stiffness = carSetting.stiffness;
    col->sidewaysFriction.asymptoteValue = 7500.0f;
    col->sidewaysFriction.asymptoteSlip = 2.0f;
    col->sidewaysFriction.stiffness = carSetting.stiffness;
    w.collider = col;
  }
  if (zn::GameObject* st = carSetting.carSteer.get()) steerCurAngle = st->transform().localRotation();
}

void VehicleControl::OnFrame() {
  VehicleStatus st = status();
  zn::AudioSource* engine = carSounds.IdleEngine.get();
  zn::AudioSource* nitro = carSounds.nitro.get();
  if (st == VehicleStatus::EmptyOff) {
    if (engine) engine->mute = true;
    if (nitro) nitro->mute = true;
  } else if (carOff) {
    if (engine) engine->mute = false;
    if (nitro) nitro->mute = false;
    carOff = false;
  }
  if (!AIVScript) return;
  if (st == VehicleStatus::AI) {
    AIVScript->AIActive = true;
    return;
  }
  AIVScript->AIActive = false;
  if (st == VehicleStatus::Player) {
    AIVScript->automaticGear = carSetting.automaticGear;
    AIVScript->neutralGear = NeutralGear;
    AIVScript->currentGear = currentGear;
    AIVScript->motorRPM = motorRPM;
    AIVScript->powerShift = powerShift;
    if (!carSetting.automaticGear)
      if (auto* in = scene().Service<zn::InputSystem>()) {
        if (in->state().GetKeyDown(kKeyPageUp)) ShiftUp();
        if (in->state().GetKeyDown(kKeyPageDown)) ShiftDown();
      }
  }
}

// Gear 0 stands for reverse, or for neutral while NeutralGear is set. A manual car therefore needs
// two shifts to leave reverse: the first sets NeutralGear, the second moves to gear 1 and clears
// it.
void VehicleControl::ShiftUp() {
  float t = Now();
  // The cast to int makes an empty gear list give -1, so the method returns instead of wrapping
  // round to a huge unsigned limit.
  if (t < shiftDelay || currentGear >= static_cast<int>(carSetting.gears.size()) - 1) return;
  if (carSetting.automaticGear || currentGear > 0) {
    ++currentGear;
  } else if (NeutralGear) {
    currentGear = 1;
    NeutralGear = false;
  } else {
    NeutralGear = true;
  }
  shiftDelay = t + 1.0f;
}

void VehicleControl::ShiftDown() {
  float t = Now();
  if (t < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
  if (carSetting.automaticGear) {
    // From gear 1 this reaches 0, which is reverse, with no neutral in between.
    --currentGear;
  } else if (currentGear == 0) {
    NeutralGear = false;
  } else if (currentGear >= 2) {
    --currentGear;
  } else {
    currentGear = 0;
    NeutralGear = true;
  }
  shiftDelay = t + 0.1f;
}

void VehicleControl::ShortBrake() {
  // While a hold is running this call is ignored, so it neither extends a short hold nor puts a
  // time limit on a long one.
  if (stopCar) return;
  shortBrake_ = StartRoutine(ShortBrakeIE());
}

void VehicleControl::LongBrake() {
  // A timed hold still waiting would otherwise clear stopCar up to a second later and end the long
  // one.
  if (shortBrake_) StopRoutine(shortBrake_);
  shortBrake_ = {};
  stopCar = true;
}

zn::Routine VehicleControl::ShortBrakeIE() {
  stopCar = true;
  co_await zn::WaitSeconds{1.0f};
  stopCar = false;
}

void VehicleControl::ReadInputs(VehicleStatus st) {
  const ConnectWheel& cw = carWheels.wheels;
  bool driven = cw.frontWheelDrive || cw.backWheelDrive;
  switch (st) {
    case VehicleStatus::Player:
      if (stopCar) {
        accel = 0.0f;
        brake = true;
      } else if (driven) {
        float vertical = 0.0f, horizontal = 0.0f;
        if (auto* in = scene().Service<zn::InputSystem>()) {
          vertical = in->GetAxis("Vertical");
          horizontal = in->GetAxis("Horizontal");
        }
        // A non-zero accelFwd wins outright; otherwise the two other sources add up, so accelBack
        // -1 with vertical 0.5 gives -0.5.
        accel = GameManager::accelFwd != 0.0f ? GameManager::accelFwd : GameManager::accelBack + vertical;
        accel = std::clamp(accel, -1.0f, 1.0f);
        float target = std::clamp(GameManager::steerAmount + horizontal, -1.0f, 1.0f);
        // Going from centre to full lock takes 15 steps at 0.07 a step.
        steer = zn::MoveTowards(steer, target, 0.07f);
        brake = GameManager::brake;
        shift = GameManager::shift;
      }
      break;
    case VehicleStatus::AI:
      // The pointer needs no check: status() can return AI only when AIVScript is set.
      accel = AIVScript->AIAccel;
      steer = AIVScript->AISteer;
      brake = AIVScript->AIBrake;
      break;
    case VehicleStatus::EmptyOn:
      shift = brake = false;
      steer = accel = 0.0f;
      break;
    case VehicleStatus::EmptyOff:
      break;
  }
  if (!driven) accel = 0.0f;
}

void VehicleControl::UpdateLights(float /*dt*/) {
  auto ease = [](zn::Light* l, bool on) {
    // A light takes 16 steps to go from dark to its full 8, and is switched off once it reaches 0.
    l->intensity = zn::MoveTowards(l->intensity, on ? 8.0f : 0.0f, 0.5f);
    l->SetEnabled(l->intensity != 0.0f);
  };
  bool braking = brake || accel < 0.0f || speed < 1.0f;
  bool reversing = speed > 2.0f && currentGear == 0;
  for (auto& l : carLights.brakeLights)
    if (l) ease(l.get(), braking);
  for (auto& l : carLights.reverseLights)
    if (l) ease(l.get(), reversing);
}

void VehicleControl::OnPhysicsStep() {
  if (!myRigidbody) return;
  const float dt = time().fixedDeltaTime;
  VehicleStatus st = status();
  const CarSetting& cs = carSetting;

  speed = glm::length(myRigidbody->velocity()) * kSpeedUnit;
  if (AIVScript) AIVScript->vehicleSpeed = speed;
  // Losing more than 10 units in a single step counts as an impact and makes the tyres slide:
  // dropping from 90 to 75 sets slip to 6.
  if (speed < lastSpeed - 10.0f && slip < 10.0f) slip = lastSpeed / 15.0f;
  lastSpeed = speed;
  // The grip loss from a collision wears off by 0.1 a step, so a full 10 lasts 100 steps.
  if (slip2 != 0.0f) slip2 = zn::MoveTowards(slip2, 0.0f, 0.1f);
  myRigidbody->SetCenterOfMass(cs.shiftCentre);

  ReadInputs(st);
  if (zn::GameObject* sw = cs.carSteer.get())
    sw->transform().SetLocalRotation(steerCurAngle * zn::Euler(0.0f, 0.0f, steer * -120.0f));

  if (cs.automaticGear) {
    // Changes between reverse and first wait until the car is below 5. These tests need the raw
    // sign of accel, so they must stay ahead of the flip further down.
    if (currentGear == 0 && accel > 0.0f) {
      if (speed < 5.0f) ShiftUp();
    } else if (currentGear == 1 && accel < 0.0f) {
      if (speed < 5.0f) ShiftDown();
    } else if (motorRPM > cs.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
      ShiftUp();
    } else if (motorRPM < cs.shiftDownRPM && currentGear >= 2) {
      ShiftDown();
    }
  }

  if (speed < 1.0f) Backward = true;
  // In reverse the sign of accel is flipped, so pulling back drives the car and pushing forward
  // brakes it. This holds up to ten times the reverse ratio: with -3 that is a speed of 30. Beyond
  // it Backward drops, accel keeps its negative sign and brakes, and the flip returns once speed
  // falls below 1.
  if (currentGear == 0 && Backward) {
    if (speed < cs.gears[0] * -10.0f)
      accel = -accel;
    else
      Backward = false;
  }

  if (st != VehicleStatus::EmptyOff) UpdateLights(dt);

  // Smooths the throttle into a target: full throttle from rest gives 550, then 1045, and
  // approaches 5500.
  wantedRPM = accel * kRevLimit * 0.1f + wantedRPM * 0.9f;
  currentWheel = 0;
  rpm = 0.0f;
  motorizedWheels = 0;
  bool braking = brake || accel < 0.0f;
  for (int i = 0; i < 4; ++i) {
    WheelStep(i, braking, 0.0f, dt);
    ++currentWheel;
  }
  // The sum is divided only for two or more driven wheels; with one it already is the average,
  // with none it stays 0.
  if (motorizedWheels > 1) rpm /= static_cast<float>(motorizedWheels);

  // fabs is needed because the reverse ratio is negative. Only 5% of the new value enters per
  // step, which damps jumps at gear changes.
  motorRPM = motorRPM * 0.95f + std::fabs(rpm * cs.gears[static_cast<size_t>(currentGear)]) * 0.05f;
  if (motorRPM > kRevLimit) motorRPM = kRevDrop;
  // At 2000 rpm the index is 8, giving 1.0. Exactly 5500 gives 22, one past the table, hence the
  // clamp.
  int k = static_cast<int>(motorRPM / efficiencyTableStep);
  k = std::clamp(k, 0, kTableSize - 1);
  float e = efficiencyTable[static_cast<size_t>(k)];

  for (WheelComponent& w : wheels) {
    zn::WheelCollider* col = w.collider;
    if (!col) continue;
    if (w.drive) {
      // Braking sets wantedRPM to 0 in WheelStep, so a wheel that still turns gets no motor
      // torque.
      if (std::fabs(col->rpm()) > std::fabs(wantedRPM)) {
        col->motorTorque = 0.0f;
      } else if (brake || accel == 0.0f || NeutralGear) {
        col->motorTorque = 0.0f;
      } else if ((speed < cs.LimitForwardSpeed && currentGear > 0) ||
                 (speed < cs.LimitBackwardSpeed && currentGear == 0)) {
        // Nine tenths of the last torque carries over, so torque builds up to ten times the added
        // term: adding 300 a step gives 300, 570, 813 and nears 3000. In reverse the negative
        // ratio makes it negative.
        col->motorTorque = curTorque * cs.gears[static_cast<size_t>(currentGear)] * e + 0.9f * col->motorTorque;
      } else {
        col->motorTorque = 0.0f;
        // Replaces the brake torque WheelStep has just set, which is why this loop has to run
        // after it.
        col->brakeTorque = 2000.0f;
      }
    }
    // A touching car holds slip2 at exactly 2, which does not trigger this sluggish steering; a
    // harder hit does.
    if (brake || slip2 > 2.0f)
      col->steerAngle = zn::Lerp(col->steerAngle, steer * w.maxSteer, 0.02f);
    else
      col->steerAngle = steer * w.maxSteer / std::clamp(speed / cs.maxSteerAngle, 1.0f, cs.maxSteerAngle);
  }

  if (st != VehicleStatus::EmptyOff)
    if (zn::AudioSource* eng = carSounds.IdleEngine.get()) {
      // Pitch is 0.6 at idleRPM and 1.1 at shiftUpRPM; the two settings must differ.
      eng->pitch = std::clamp((motorRPM - cs.idleRPM) / (cs.shiftUpRPM - cs.idleRPM) * 0.5f + 0.6f, 0.0f, 10.0f);
      eng->volume = zn::MoveTowards(eng->volume, std::fabs(accel) + 0.5f, 0.01f);
    }
}

void VehicleControl::WheelStep(int i, bool braking, float /*e*/, float dt) {
  WheelComponent& w = wheels[static_cast<size_t>(i)];
  zn::WheelCollider* col = w.collider;
  if (!col) return;
  const CarSetting& cs = carSetting;
  bool back = i >= 2;
  if (w.drive) {
    // In neutral, or braked in reverse or first, the engine follows the throttle instead of the
    // wheel, so it can rev while the car is held.
    bool idle = NeutralGear || (brake && (currentGear == 0 || currentGear == 1));
    rpm += idle ? accel * cs.idleRPM : col->rpm();
    ++motorizedWheels;
  }
  if (braking) {
    // Negative accel brakes the four wheels; the brake input without it acts on the back pair.
    if (accel < 0.0f || back) {
      if (brake && accel > 0.0f)
        slip = zn::Lerp(slip, 5.0f, accel * 0.01f);
      else
        slip = zn::Lerp(slip, 1.0f, speed > 1.0f ? 0.002f : 0.02f);
      wantedRPM = 0.0f;
      col->brakeTorque = cs.brakePower;
      // Putting back the angle stored while the wheel last rolled freely makes the braked wheel
      // look locked.
      w.rotation = w_rotate;
    }
  } else {
    col->brakeTorque = (accel == 0.0f || NeutralGear) ? 1000.0f : 0.0f;
    if (speed > 100.0f)
      slip = zn::Lerp(slip, std::fabs(steer) + 1.0f, 0.02f);
    else if (speed > 0.0f)
      slip = zn::Lerp(slip, 1.5f, 0.02f);
    else
      slip = zn::Lerp(slip, 0.01f, 0.02f);
    w_rotate = w.rotation;
  }

  // Grip: the controller's curves, scaled by the ground the wheel stood on last step.
  const HitGround* g = ground_[static_cast<size_t>(i)];
  float grip = g ? g->grip : 1.0f;
  // Slip divides tyre stiffness: slip 1.5 leaves about 67%, and a struck car with slip2 10 on top
  // about 9%. The floor prevents a division by zero when both are 0.
  float div = std::max(slip + slip2, 0.01f);
  zn::WheelFrictionCurve& ff = col->forwardFriction;
  ff.asymptoteValue = 50.0f;
  ff.extremumSlip = 0.4f;
  ff.asymptoteSlip = 20.0f;
  // On slippery ground the tyre drops to its sliding value at slip 1 instead of 20. The defaults
  // are rewritten above on each pass, so the effect ends with the ground.
  if (g && g->slideGrip < 1.0f) {
    ff.asymptoteValue = ff.extremumValue * g->slideGrip;
    ff.asymptoteSlip = 1.0f;
  }
  ff.stiffness = cs.stiffness / div * grip;
  zn::WheelFrictionCurve& sf = col->sidewaysFriction;
  sf.stiffness = cs.stiffness / div * grip;
  sf.extremumSlip = std::fabs(steer) + 0.1f;
  // The value feeds on itself from step to step: at speed 100 it doubles, 1, 2, then 3 at the cap,
  // while below 50 it shrinks back to 1.
  sf.extremumValue = std::clamp(sf.extremumValue * speed / 50.0f, 1.0f, 3.0f);

  // Boost.
  zn::AudioSource* nitro = carSounds.nitro.get();
  zn::ParticleSystem* boostFx = carParticles.shiftParticle1.get();
  bool boost = shift && currentGear >= 2 && speed > 50.0f && shifmotor && std::fabs(steer) < 0.2f;
  if (boost) {
    if (nitro) {
      nitro->volume = zn::Lerp(nitro->volume, 1.0f, dt * 10.0f);
      if (!nitro->isPlaying()) nitro->Play();
    }
    curTorque = powerShift > 0.0f ? cs.shiftPower : cs.carPower;
    if (boostFx && !boostFx->gameObject().activeSelf()) boostFx->gameObject().SetActive(true);
  } else {
    if (powerShift > 20.0f) shifmotor = true;
    if (nitro) {
      nitro->volume = zn::MoveTowards(nitro->volume, 0.0f, dt * 2.0f);
      if (nitro->volume == 0.0f && nitro->isPlaying()) nitro->Stop();
    }
    // This runs once per wheel, so the recharge adds up to 20 units a second.
    powerShift = zn::MoveTowards(powerShift, 100.0f, dt * 5.0f);
    curTorque = cs.carPower;
    if (boostFx && boostFx->gameObject().activeSelf()) boostFx->gameObject().SetActive(false);
  }

  // Visual wheel.
  w.rotation = zn::Repeat(w.rotation + dt * col->rpm() * 360.0f / 60.0f, 360.0f);
  w.rotation2 = zn::Lerp(w.rotation2, col->steerAngle, 0.1f);
  zn::GameObject* vis = w.wheel.get();
  if (vis) vis->transform().SetLocalRotation(zn::Euler(w.rotation, w.rotation2, 0.0f));

  zn::WheelHit hit;
  if (col->GetGroundHit(hit)) {
    GroundEffects(i, hit, dt);
    if (vis) {
      zn::Vec3 lp = vis->transform().localPosition();
      lp.y = w.pos_y;
      vis->transform().SetLocalPosition(lp);
    }
  } else {
    ground_[static_cast<size_t>(i)] = nullptr;
    if (zn::ParticleSystem* ps = FxOf(i).smoke.get()) ps->emissionRate = 0.0f;
    // Applied for each wheel off the ground, so a car with four wheels in the air is pushed down
    // with 20000.
    myRigidbody->AddForce(zn::Vec3(0.0f, -5000.0f, 0.0f));
    if (vis) {
      zn::Vec3 lp = vis->transform().localPosition();
      lp.y = w.pos_y - carWheels.setting.Distance;
      vis->transform().SetLocalPosition(lp);
    }
  }
}

const VehicleControl::WheelFx& VehicleControl::FxOf(int i) {
  WheelFx& fx = fx_[static_cast<size_t>(i)];
  zn::GameObject* p = Particle[static_cast<size_t>(i)].get();
  // With no particle object both sides are null, so nothing is looked up and the effects stay
  // empty.
  if (fx.on.get() != p) {
    fx.on = p;
    fx.smoke = p ? p->GetComponent<zn::ParticleSystem>() : nullptr;
    fx.sound = p ? p->GetComponent<zn::AudioSource>() : nullptr;
  }
  return fx;
}

void VehicleControl::GroundEffects(int i, const zn::WheelHit& hit, float dt) {
  WheelComponent& w = wheels[static_cast<size_t>(i)];
  const HitGround* match = nullptr;
  if (hit.object)
    for (const HitGround& g : carSetting.hitGround)
      if (g.tag == hit.object->tag()) match = &g;
  // Stored before the early returns below, so grip works without a particle prefab too. The
  // pointer refers into carSetting.hitGround, whose entries must stay in place while the car runs.
  ground_[static_cast<size_t>(i)] = match;
  float side = std::fabs(hit.sidewaysSlip);
  if (carParticles.brakeParticlePerfab.empty()) return;
  zn::GameObject* p = Particle[static_cast<size_t>(i)].get();
  if (!p) {
    zn::GameObject* vis = w.wheel.get();
    zn::Vec3 at = vis ? vis->transform().position() : w.collider->transform().position();
    p = scene().Instantiate(carParticles.brakeParticlePerfab, at, zn::kIdentity);
    if (!p) return;
    p->SetName("WheelParticle");
    p->transform().SetParent(&transform());
    auto* a = p->AddComponent<zn::AudioSource>();
    a->volume = 0.2f;
    a->maxDistance = 50.0f;
    a->spatialBlend = 1.0f;
    a->loop = true;
    Particle[static_cast<size_t>(i)] = p;
  }
  const WheelFx& fx = FxOf(i);
  zn::ParticleSystem* ps = fx.smoke.get();
  zn::AudioSource* a = fx.sound.get();
  if (!ps || !a) return;
  // On an unknown tag the clip, colour and grounded flag of the last known ground stay in use.
  if (match) {
    groundedFlag_[static_cast<size_t>(i)] = match->grounded;
    if ((brake || side > 0.5f) && speed > 1.0f) {
      a->clip = match->brakeSound;
    } else if (a->clip != match->groundSound && !a->isPlaying()) {
      a->clip = match->groundSound;
    }
    ps->startColor = match->brakeColor;
  }
  const float rate = 40.0f;
  if (groundedFlag_[static_cast<size_t>(i)] && speed > 5.0f && !brake) {
    ps->emissionRate = rate;
    a->volume = 0.2f;
    if (!a->isPlaying() && a->clip) a->Play();
  } else if ((brake || side > 0.6f) && speed > 1.0f) {
    if (accel < 0.0f || (i >= 2 && (brake || side > 0.6f))) {
      if (!a->isPlaying() && a->clip) a->Play();
      ps->emissionRate = rate;
      a->volume = 0.3f;
    }
  } else {
    ps->emissionRate = 0.0f;
    a->volume = zn::Lerp(a->volume, 0.0f, dt * 10.0f);
  }
}

void VehicleControl::OnContactEnter(const zn::Collision& c) {
  if (zn::AudioSource* crash = carSounds.crash.get())
    if (!crash->isPlaying()) {
      float own = myRigidbody ? glm::length(myRigidbody->velocity()) : 0.0f;
      crash->volume = std::clamp(own / 10.0f, 0.1f, 1.0f);
      crash->Play();
    }
  if (!c.gameObject || !myRigidbody) return;
  // Starting from the root finds the car whichever of its parts was touched.
  auto* other = c.gameObject->transform().root().gameObject().GetComponent<VehicleControl>();
  if (!other || other == this) return;
  other->slip2 = std::clamp(glm::length(c.relativeVelocity), 0.0f, 10.0f);
  zn::Vec3 av = myRigidbody->angularVelocity();
  // Spin about x and z is reversed at half strength and yaw is halved, which works against rolling
  // over: (2, 2, 0) becomes (-1, 1, 0).
  myRigidbody->SetAngularVelocity(zn::Vec3(av.x * -0.5f, av.y * 0.5f, av.z * -0.5f));
  zn::Vec3 v = myRigidbody->velocity();
  myRigidbody->SetVelocity(zn::Vec3(v.x, v.y * 0.5f, v.z));
}

void VehicleControl::OnContactStay(const zn::Collision& c) {
  if (!c.gameObject) return;
  auto* other = c.gameObject->transform().root().gameObject().GetComponent<VehicleControl>();
  // Overwrites the larger value from the first impact, so lasting contact costs less grip than the
  // hit itself.
  if (other && other != this) other->slip2 = 2.0f;
}

}  // namespace Zarnet
