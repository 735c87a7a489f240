/*
 * Runs a phase machine that walks the bot to a car, gets it in, drives by ray casts, stops and
 * gets out, all by writing script values to the input system. The registered pump calls Publish,
 * which first settles the buttons, then handles the current phase. Walk leaves the stick alone,
 * Approach steers it toward a door, and the later phases work through Press and Hold. Publishing
 * relies on the control ids that OnStart looks up. The phases share phaseStart_ as their clock.
 */
#include "core/BotDriver.h"

#include <cmath>

#include "character/CameraHandler.h"
#include "core/Bot.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

namespace Zarnet {

namespace {
// Indexed by the kH to kLights enum in the header: entry i supplies ids_[i], so both lists must
// keep the same order and length.
const char* const kNames[] = {"Horizontal", "Vertical", "GetInOut", "Gas",   "Brake",
                              "SteerLeft",  "SteerRight", "Boost",  "HandBrake", "Lights"};
constexpr zn::LayerMask kWorldMask = (1u << 0) | (1u << 14);  // the world, street furniture and cars
using S = zn::VirtualInput;
}  // namespace

void BotDriver::OnCreate() {
  pump_.bot = this;
  scene().AddSystem(&pump_);
}

// The pump is a member of this component and points back at it, so it has to leave the scene's
// systems before the component is gone.
void BotDriver::OnRemove() { scene().RemoveSystem(&pump_); }

void BotDriver::OnStart() {
  if (!drive) drive = scene().FindObjectOfType<DriveVehicle>();
  camera_ = scene().FindObjectOfType<CameraHandler>();
  if (zn::InputSystem* in = scene().Service<zn::InputSystem>())
    for (int i = 0; i < kCount; ++i) ids_[i] = in->controls().Id(kNames[i]);
  phaseStart_ = static_cast<float>(time().time);
}

zn::GameObject* BotDriver::NearestDoor() const {
  DriveVehicle* dv = drive.get();
  if (!dv) return nullptr;
  std::vector<zn::GameObject*> cars;
  scene().FindAllWithTag("Vehicle", cars);
  zn::GameObject* best = nullptr;
  // The start value doubles as the search limit: a door 60 m away or farther is not picked, and
  // the result is then null.
  float bestD = 60.0f;
  zn::Vec3 at = dv->transform().position();
  for (zn::GameObject* car : cars) {
    auto* ai = car->GetComponent<AIVehicle>();
    // A car without an AIVehicle still qualifies; one whose AIVehicle is dead does not.
    if (!car->GetComponent<CarComponents>() || (ai && ai->dead)) continue;
    zn::Transform* door = car->transform().Find("HandleTrigger");
    if (!door) continue;
    float d = zn::Distance(door->position(), at);
    if (d < bestD) bestD = d, best = &door->gameObject();
  }
  return best;
}

// Only stores the id; the button loop in the next Publish turns it into a press lasting one frame.
// There is room for one id, so a second Press before then replaces the first.
void BotDriver::Press(int id) { pressed_ = id; }

// Lasts until the next Publish, whose loop releases the buttons again, so a control that should
// stay down must be held anew every frame.
void BotDriver::Hold(int id, bool held) {
  if (auto* in = scene().Service<zn::InputSystem>()) in->controls().SetHeld(ids_[id], S::kScript, held);
}

void BotDriver::SteerFromRays(float& steer, bool& boost) {
  DriveVehicle* dv = drive.get();
  zn::GameObject* car = dv ? dv->currentCar() : nullptr;
  auto* world = scene().Service<zn::PhysicsWorld>();
  steer = 0.0f;
  boost = false;
  if (!car || !world) return;
  const zn::Transform& t = car->transform();
  // The mask includes cars, so rays begun at the car's own position could hit its own body; they
  // start 2.5 m ahead instead.
  zn::Vec3 from = t.position() + zn::Vec3(0, 0.4f, 0) + t.forward() * 2.5f;
  auto reach = [&](float yaw, float len) {
    zn::Vec3 dir = zn::Euler(0.0f, yaw, 0.0f) * t.forward();
    dir.y = 0.0f;
    zn::RaycastHit hit;
    return world->Raycast(from, zn::SafeNormalize(dir), len, hit, kWorldMask, zn::QueryTriggers::Ignore)
               ? hit.distance
               : len;
  };
  float ahead = reach(0.0f, 40.0f), left = reach(-30.0f, 30.0f), right = reach(30.0f, 30.0f);
  // A ray that hits nothing counts as its full length. With ahead 20, left 12 and right 18, the
  // way is short and right is freer, so steer is 1; equal sides give -1. With ahead 40, left 30
  // and right 28, neither test holds and the car goes straight.
  if (ahead < 25.0f || std::fabs(left - right) > 6.0f) steer = right > left ? 1.0f : -1.0f;
  boost = ahead >= 40.0f && left >= 30.0f && right >= 30.0f;
}

void BotDriver::Publish() {
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  DriveVehicle* dv = drive.get();
  auto* gm = scene().Service<GameManager>();
  if (!in || !dv || !gm || !isActiveAndEnabled()) return;
  auto& c = in->controls();
  // Releases every button except the one stored by Press. This runs before the switch, so a Press
  // made there goes out on the next frame, while a Hold made there overrides the release at once.
  for (int i = kGetIn; i < kCount; ++i) c.SetHeld(ids_[i], S::kScript, i == pressed_);
  pressed_ = -1;
  const float now = static_cast<float>(time().time);
  const float inPhase = now - phaseStart_;
  auto go = [&](Phase p) {
    phase_ = p;
    phaseStart_ = now;
  };
  bool seated = dv->gettingOnCar && dv->playerCarStatus == PlayerCarStatus::Sit && GameManager::driving;
  if (phase_ != Phase::Walk && phase_ != Phase::Approach) {
    // In the car the walking stick would steer: keep it at rest.
    c.SetAxis(ids_[kH], S::kScript, 0.0f);
    c.SetAxis(ids_[kV], S::kScript, 0.0f);
  }
  switch (phase_) {
    case Phase::Walk:
      // A fist fight or a throw is seen through before setting off for a car.
      if (const Bot* bot = gameObject().GetComponent<Bot>(); bot && bot->armsBusy()) phaseStart_ += time().deltaTime;
      // Measured afresh instead of using inPhase, because a busy fight may just have moved
      // phaseStart_ forward to stop the clock.
      if (now - phaseStart_ > (firstWalk_ ? firstWalkSeconds : walkSeconds)) {
        firstWalk_ = false;
        go(Phase::Approach);
      }
      return;  // the Bot walks
    case Phase::Approach: {
      // A fist fight or a throw that comes up on the way to the car goes first: the Bot has the stick.
      if (const Bot* bot = gameObject().GetComponent<Bot>(); bot && bot->armsBusy()) {
        phaseStart_ += time().deltaTime;
        return;
      }
      // The chosen door is kept from frame to frame, so the bot does not waver between two cars at
      // similar distances.
      if (!door_) door_ = NearestDoor();
      zn::GameObject* door = door_.get();
      if (!door || inPhase > approachSeconds) {
        // No car in reach yet (they are placed on the first frame): look again, then walk.
        if (inPhase > approachSeconds) {
          door_.reset();
          go(Phase::Walk);
        }
        return;
      }
      zn::GameObject* button = dv->getInVehicle.get();
      // GetInOut ignores calls while drivingTimer is running, so the press waits for zero. The
      // exact comparison works because MoveTowards ends on the target itself.
      if (button && button->activeInHierarchy() && gm->drivingTimer == 0.0f) {
        Press(kGetIn);
        go(Phase::Entering);
      }
      // Round the car, not through it: from the far side make for the corner of the bonnet or
      // the boot on the bot's side of the car first.
      zn::Vec3 me = dv->transform().position();
      const zn::Transform& car = door->transform().root();
      zn::Vec3 out = door->transform().position() - car.position();
      out.y = 0.0f;
      out = zn::SafeNormalize(out);
      zn::Vec3 goal = door->transform().position() + out * 0.6f;
      zn::Vec3 rel = me - car.position();
      // The dot product is how far the bot stands out on the door's side. At 2 m on the far side
      // and 1 m toward the front it is -2, so the goal becomes 4.2 m ahead of the car's position
      // and 2.2 m out. Once it reaches 1.2 the goal is the door again.
      if (glm::dot(rel, out) < 1.2f) {
        zn::Vec3 fwd = car.forward();
        float end = glm::dot(rel, fwd) >= 0.0f ? 1.0f : -1.0f;
        goal = car.position() + fwd * (end * 4.2f) + out * 2.2f;
      }
      zn::Vec3 d = goal - me;
      d.y = 0.0f;
      zn::Vec3 want = zn::SafeNormalize(d);
      zn::Vec3 fwd = zn::kForward, right = zn::kRight;
      if (CameraHandler* cam = camera_.get()) {
        fwd = cam->transform().forward();
        right = cam->transform().right();
      }
      // Held up (a tree, a bench, a lamp): step sideways for a moment.
      float moved = zn::Distance(me, lastPos_);
      lastPos_ = me;
      stuck_ = moved < 0.01f ? stuck_ + time().deltaTime : 0.0f;
      if (stuck_ > 0.6f) {
        sidestepUntil_ = now + 0.8f;
        sidestep_ = -sidestep_;
        stuck_ = 0.0f;
      }
      // Adds a perpendicular twice as long as the heading, which turns the walk about 63 degrees
      // aside while still gaining some ground. The sign flips each time the bot is held up, so the
      // other side is tried next.
      if (now < sidestepUntil_) want = zn::SafeNormalize(want + zn::Vec3(want.z, 0.0f, -want.x) * (2.0f * sidestep_));
      float slow = glm::length(d) < 1.0f ? 0.4f : 1.0f;
      // The stick is relative to the camera, so the world direction is split into its parts along
      // the view's right and forward axes.
      c.SetAxis(ids_[kH], S::kScript, glm::dot(want, right) * slow);
      c.SetAxis(ids_[kV], S::kScript, glm::dot(want, fwd) * slow);
      return;
    }
    case Phase::Entering:
      if (seated && dv->blackTime <= 0.0f) {
        Press(kLights);
        go(Phase::Drive);
      } else if (inPhase > 5.0f) {
        go(Phase::Walk);
      }
      return;
    case Phase::Drive: {
      float steer = 0.0f;
      bool boost = false;
      SteerFromRays(steer, boost);
      AIVehicle* ai = dv->m_AIVehicle.get();
      float speed = ai ? ai->vehicleSpeed : 0.0f;
      stuck_ = speed < 3.0f ? stuck_ + time().deltaTime : 0.0f;
      if (stuck_ > 1.5f) {
        reverseUntil_ = now + 1.5f;
        stuck_ = 0.0f;
      }
      bool reversing = now < reverseUntil_;
      Hold(kGas, !reversing);
      Hold(kBrake, reversing);
      // Steering is swapped in reverse, since a car backing up with its wheels to the left swings
      // its nose to the right, here toward the freer side.
      Hold(kLeft, reversing ? steer > 0.0f : steer < 0.0f);
      Hold(kRight, reversing ? steer < 0.0f : steer > 0.0f);
      Hold(kBoost, boost && !reversing);
      if (inPhase > driveSeconds) go(Phase::Stop);
      return;
    }
    case Phase::Stop: {
      AIVehicle* ai = dv->m_AIVehicle.get();
      Hold(kBrake, true);
      // Waits for the car to slow down and for the cool-down to end, as a get-out request during
      // it would be ignored.
      if ((!ai || ai->vehicleSpeed < 2.0f) && gm->drivingTimer == 0.0f) {
        Hold(kBrake, false);
        Press(kLights);
        go(Phase::Exiting);
      }
      return;
    }
    case Phase::Exiting:
      if (inPhase > 0.05f && inPhase < 0.1f) Press(kGetIn);
      if (!dv->gettingOnCar) {
        // Forgets the car just used, so the next approach searches again from wherever the ride
        // ended.
        door_.reset();
        go(Phase::Walk);
      }
      return;
  }
}

}  // namespace Zarnet
