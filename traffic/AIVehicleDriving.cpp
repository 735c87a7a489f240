// The traffic half of AIVehicle: the driver that follows the road graph waypoint by waypoint,
// chooses junction exits, stops at lights, and senses what is in front of it.
#include <charconv>
#include <string_view>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/physics/Rigidbody.h"
#include "traffic/Node.h"
#include "traffic/TrafficSensor.h"
#include "traffic/WaysControl.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {
namespace {

// The whole name must parse as the number 1: "1" and "01" pass, while "1a", " 1" and an empty name
// fail.
bool NameIsOne(const std::string& name) {
  int v = 0;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(name.data(), end, v);
  return ec == std::errc() && p == end && v == 1;
}

// True only when the two labels are opposites, in either order; two equal labels do not match.
bool Labels(const std::string& a, const std::string& b) {
  return (a == kNextPoint && b == kPreviousPoint) || (a == kPreviousPoint && b == kNextPoint);
}

}  // namespace

// With awakeInit set, this leaves AIActive false, so the car does not drive itself until Init is
// called.
void AIVehicle::OnStart() {
  if (awakeInit) {
    if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player) player = gm->player;
    notPol = stop = AIActive = smoke = dead = hitting = false;
    mHealth = health;
  }
  rb = gameObject().GetComponent<zn::Rigidbody>();
}

void AIVehicle::OnPhysicsStep() {
  // A vehicle that was never placed on the road graph has no route to drive: whatever set its
  // outputs (a test rig, a mission script) keeps them.
  if (AIActive && !dead && (currentNode || nextNode)) DrivingStep();
}

// Hands the car to the traffic driver. currentNode must be set beforehand, because the one-way
// flag is read from its Node.
void AIVehicle::Init() {
  if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player) player = gm->player;
  notPol = stop = false;
  vehicleStatus = VehicleStatus::AI;
  AIActive = true;
  // A police car starts with react set, so HitVehicle never calls its occupants' Reaction.
  react = policeAI;
  if (zn::GameObject* c = currentNode.get())
    if (const Node* n = c->GetComponent<Node>(); n && n->mode == "OneWay") oneWay = true;
  smoke = dead = false;
  currentFwdSpeed = forwardSpeed;
  mHealth = health;
  if (zn::GameObject* s = smokeParticle.get()) s->SetActive(false);
  hitting = false;
  LeftHitDistance = wR = RightHitDistance = 0.0f;
}

// Makes the same light test as AIControl, but for any waypoint and without changing the car's
// state.
bool AIVehicle::MustStopAt(const zn::GameObject& waypoint) const {
  const Node* n = waypoint.GetComponent<Node>();
  return n && Labels(n->nodeState, myStatue) && n->trafficMode != TrafficMode::Go;
}

// One step: clear the outputs, sense, set throttle and steering, advance along the route, then aim
// for the next step. A currentFwdSpeed of 25 gives a throttle of 0.5, or 0.83 for police. Without
// forward throttle, a stopTimer of 3 or more gives -0.25, and any nonzero stopTimer mirrors the
// steering.
void AIVehicle::DrivingStep() {
  const float dt = time().deltaTime;
  // Cleared every step, so a stop lasts only as long as something later in the step asks for it
  // again.
  AIBrake = false;
  trafficStop = false;
  currentFwdSpeed = forwardSpeed;
  if (raycastSteer != 0.0f) raycastSteer = zn::SmoothStep(raycastSteer, 0.0f, dt * 10.0f);
  if (TrafficSensor* s = sensor.get()) s->Sense(*this, dt);
  // Throttle.
  if (!RearGear && nextNode) AIAccel = currentFwdSpeed / (policeAI ? 30.0f : 50.0f);
  else AIAccel = stopTimer >= 3.0f ? currentFwdSpeed / -100.0f : 0.0f;
  raycastSteer = zn::SmoothStep(raycastSteer, (RightHitDistance + LeftHitDistance) * 50.0f, dt * 7.0f);
  // Steering towards the previous step's target.
  if (stopTimer == 0.0f) AISteer = zn::SmoothStep(AISteer, targetAngle / 40.0f, steerSpeed / (policeAI ? 2.0f : 3.0f));
  else AISteer = zn::SmoothStep(AISteer, targetAngle / -40.0f, steerSpeed / 3.0f);
  // Must come before the new target angle, since it can replace nextNode, and before the count
  // below, which reads trafficStop.
  AIControl();
  if (stop) AIBrake = true;  // a police driver wants to stop near its target
  // wasAtLight_ holds the previous step's value, so a long wait counts as one stop.
  if (trafficStop && !wasAtLight_ && vehicleStatus == VehicleStatus::AI)
    if (auto* stats = scene().Service<zn::GameStats>()) stats->Add("red_light_stops");
  wasAtLight_ = trafficStop;
  // Target angle for the next step.
  zn::Vec3 p(0.0f);
  if (zn::GameObject* n = nextNode.get()) p = transform().InverseTransformPoint(n->transform().position());
  // widthDistance shifts the aim sideways to hold a lane: a waypoint 10 straight ahead with an
  // offset of 3 gives about 16.7 degrees, a steering target near 0.42.
  targetAngle = zn::Clamp(std::atan2(p.x + widthDistance, p.z) * zn::kRad2Deg + raycastSteer, -100.0f, 100.0f);
}

// Makes nextNode current once the car is within nextNodeDistance of it, then picks what follows: a
// drawn exit at a junction, or the neighbour in the travel direction at a plain node.
void AIVehicle::AIControl() {
  const zn::Vec3 from = raycastPoint ? raycastPoint->transform().position() : transform().position();
  if (zn::GameObject* next = nextNode.get()) {
    const float s = zn::SqrMagnitude(from - next->transform().position());
    const bool near = s < nextNodeDistance * nextNodeDistance;
    if (next->GetComponent<WaysControl>()) {
      if (near && currentNode.get() != next) {
        // Remembers the road end the car came in by, which RandomWay must avoid.
        lastNode = currentNode;
        currentNode = next;
      }
    } else if (near && currentNode.get() != next) {
      currentNode = next;
    }
  }
  zn::GameObject* cur = currentNode.get();
  if (!cur) return;
  if (WaysControl* w = cur->GetComponent<WaysControl>()) {
    // This runs on every step while the junction is current, so the flag limits it to one draw;
    // the next plain node clears it.
    if (!waysActive) {
      nextNode = RandomWay(nextNode.get(), w->ways);
      waysActive = true;
    }
    return;
  }
  Node* n = cur->GetComponent<Node>();
  nodeComponenet = n;
  if (!n) return;
  RefreshLane(*n);
  if (Labels(n->nodeState, myStatue) && n->trafficMode != TrafficMode::Go) {
    trafficStop = true;
    AIBrake = true;
    currentFwdSpeed = -1.0f;
  }
  if (wayMove == WayMove::Left) {
    lastNode = currentNode;
    if (n->nextNode) {
      nextNode = n->nextNode;
    } else {
      // The road has run out. With both nodes empty OnPhysicsStep stops driving, and leaving the
      // AI status also ends panic and bump counting for this car.
      nextNode = nullptr;
      currentNode = nullptr;
      vehicleStatus = VehicleStatus::Player;
    }
  } else if (wayMove == WayMove::Right) {
    lastNode = currentNode;
    nextNode = n->previousNode;
  }
  waysActive = false;
}

// Chooses a junction exit and sets the travel direction and label that go with it. Returns null
// when the node is no junction or no exit is usable. With maxWays at 1 or less it takes exit 1
// without a draw, even if the car came from there.
zn::GameObject* AIVehicle::RandomWay(zn::GameObject* node, int maxWays) {
  WaysControl* w = node ? node->GetComponent<WaysControl>() : nullptr;
  if (!w) return nullptr;
  int k = 1;
  if (maxWays > 1) {
    // Draw until the exit is not the road end the vehicle came in by; a junction whose
    // first `ways` ends are not all set could draw for ever, so the draws are bounded.
    zn::GameObject* came = lastNode.get();
    for (int attempt = 0;; ++attempt) {
      k = scene().random().Range(1, maxWays + 1);
      randomWays = k;
      zn::GameObject* exit = w->Way(k).get();
      if (exit && exit != came) break;
      // After 65 failed draws, takes the lowest of the four ends that is set and is not the way
      // in: if the car came by end 1 and end 2 is empty, that is 3.
      if (attempt >= 64) {
        for (k = 1; k <= 4 && (!w->Way(k) || w->Way(k).get() == came); ++k) {
        }
        if (k > 4) return nullptr;
        break;
      }
    }
  }
  zn::GameObject* exit = w->Way(k).get();
  if (!exit) return nullptr;
  oneWay = w->WayMode(k) == 0;
  // Left follows each node's nextNode and Right its previousNode, so a two-way road is driven in
  // either direction depending on the end it is entered from.
  wayMove = NameIsOne(exit->name()) || oneWay ? WayMove::Left : WayMove::Right;
  const Node* en = exit->GetComponent<Node>();
  myStatue = en ? en->nodeState : std::string();
  // Makes the stored width differ from the node's, so that RefreshLane draws a new offset even on
  // a road of the same width: 5 becomes 4.9 and no longer matches 5.
  maxWidthDistance -= 0.1f;
  if (zn::GameObject* last = lastNode.get())
    if (const Node* ln = last->GetComponent<Node>()) RefreshLane(*ln);
  return exit;
}

// Keeps the drawn offset until the width changes, so the car does not weave between nodes. A
// one-way width of 4 draws from -4 to 4; a two-way width of 6 draws from 3 to 6, which keeps the
// car on its own side.
void AIVehicle::RefreshLane(const Node& n) {
  if (oneWay) {
    if (maxWidthDistance != n.widthDistance) {
      maxWidthDistance = n.widthDistance;
      widthDistance = scene().random().Range(-n.widthDistance, n.widthDistance);
    }
    return;
  }
  minWidthDistance = 3.0f;
  if (maxWidthDistance != n.widthDistance) {
    maxWidthDistance = zn::Clamp(n.widthDistance, 3.0f, 20.0f);
    widthDistance = scene().random().Range(3.0f, maxWidthDistance);
  }
}

}  // namespace Zarnet
