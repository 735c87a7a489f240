/*
 * Keeps AI cars around the player up to a limit. At start it gathers the inner waypoints of the
 * scene's roads. Each frame it first sorts out cars that no longer count as traffic, then, if
 * there is room and the interval has run out, tries to place one car on a free waypoint in a ring
 * around the player. The car list ties these steps together, and the traffic sensors read it too
 * when they look for obstacles.
 */
#include "traffic/TrafficSpawner.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "traffic/AIContoller.h"
#include "traffic/Node.h"
#include "traffic/TrafficSensor.h"
#include "traffic/VehiclePath.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {
namespace {

// False for an empty link as well as for a neighbour that carries no Node.
bool IsWaypoint(const zn::Weak<zn::GameObject>& o) { return o && o->GetComponent<Node>(); }

/// The ground-plane direction from a to b (unit; +Z when they coincide).
zn::Vec3 Heading(zn::Vec3 a, zn::Vec3 b) {
  zn::Vec3 d = b - a;
  d.y = 0.0f;
  const float l = glm::length(d);
  return l > 1e-4f ? d / l : zn::Vec3(0, 0, 1);
}

}  // namespace

void TrafficSpawner::OnCreate() { zn::RegisterManager(this); }
void TrafficSpawner::OnRemove() { zn::UnregisterManager(this); }

void TrafficSpawner::OnStart() {
  if (!player) {
    if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player) player = gm->player;
    else player = scene().FindWithTag("GG");
  }
  if (!view)
    if (zn::GameObject* cam = scene().FindWithTag("MainCamera")) view = cam;
  std::vector<VehiclePath*> roads;
  scene().FindObjectsOfType(roads);
  // Only waypoints with a waypoint on both sides are kept, so a car placed on one can set off in
  // either direction.
  for (VehiclePath* r : roads)
    for (zn::Transform* c : r->transform().children())
      if (Node* n = c->gameObject().GetComponent<Node>(); n && IsWaypoint(n->previousNode) && IsWaypoint(n->nextNode))
        points_.push_back(n);
  cars_.reserve(64);
  // Every traffic figure shows from the start, also while it is 0.
  if (auto* stats = scene().Service<zn::GameStats>())
    for (const char* name : {"traffic_spawned", "red_light_stops", "traffic_collisions", "wrecks", "stuck_cars"})
      stats->Add(name, 0.0);
  nearby_.reserve(points_.size());
}

// A maxVehicles of 0 or more overrides the game manager's figure, and a negative one defers to it.
// With neither the limit is 0 and nothing spawns.
int TrafficSpawner::limit() const {
  if (maxVehicles >= 0) return maxVehicles;
  GameManager* gm = scene().Service<GameManager>();
  return gm ? gm->maxVehicle : 0;
}

bool TrafficSpawner::Free(zn::Vec3 at) const {
  for (const zn::Weak<AIVehicle>& w : cars_)
    if (AIVehicle* c = w.get(); c && zn::SqrMagnitude(c->transform().position() - at) < 14.0f * 14.0f) return false;
  if (zn::GameObject* p = player.get(); p && zn::SqrMagnitude(p->transform().position() - at) < 10.0f * 10.0f)
    return false;
  // Anything with a body standing there (parked cars, characters, wrecks).
  if (zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>()) {
    zn::Collider* found[16];
    // Colliders without a body do not block the place, so the road surface itself is no obstacle.
    const int n = world->OverlapSphere(at + zn::Vec3(0, 1.2f, 0), 4.0f, found, 16, zn::kAllLayers,
                                       zn::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i)
      if (found[i]->attachedRigidbody()) return false;
  }
  return true;
}

// Returns nullptr when there is no neighbour ahead, the template yields no object or the object
// has no AIVehicle; in the last case the object is removed again. The route fields are filled in
// before Init runs, and only then does the car join the list.
AIVehicle* TrafficSpawner::SpawnAt(Node& waypoint, bool forward, const std::string& templateName) {
  zn::GameObject* ahead = (forward ? waypoint.nextNode : waypoint.previousNode).get();
  if (!ahead) return nullptr;
  const zn::Vec3 at = waypoint.transform().position();
  const zn::Vec3 heading = Heading(at, ahead->transform().position());
  // The heading turned by a quarter in the ground plane: heading (0, 0, 1) gives right (1, 0, 0).
  const zn::Vec3 right(heading.z, 0.0f, -heading.x);
  // Two-way roads keep right of the centre line, in the lane nearest it or the next one out.
  const float lane = waypoint.mode == "OneWay" ? 0.0f
                                               : scene().random().Range(3.0f, std::max(3.0f, waypoint.widthDistance));
  const zn::Quat facing = zn::LookRotation(heading);
  zn::GameObject* car = scene().Instantiate(templateName, at + right * lane + zn::Vec3(0, 1.0f, 0), facing);
  if (!car) return nullptr;
  AIVehicle* v = car->GetComponent<AIVehicle>();
  if (!v) {
    scene().Remove(car);
    return nullptr;
  }
  if (!car->GetComponent<TrafficSensor>()) car->AddComponent<TrafficSensor>();
  v->sensor = car->GetComponent<TrafficSensor>();
  v->currentNode = &waypoint.gameObject();
  // The link behind is the opposite of the one driven towards: a forward car comes from
  // previousNode.
  v->lastNode = forward ? waypoint.previousNode : waypoint.nextNode;
  v->nextNode = ahead;
  v->wayMove = forward ? WayMove::Left : WayMove::Right;
  // As if it had left the junction behind it through that road end.
  v->myStatue = forward ? kNextPoint : kPreviousPoint;
  v->widthDistance = lane;
  // On a two-way road a width of 2 is raised to 3 and one of 30 cut to 20; a one-way road passes
  // its width on unchanged.
  v->maxWidthDistance = waypoint.mode == "OneWay" ? waypoint.widthDistance : zn::Clamp(waypoint.widthDistance, 3.0f, 20.0f);
  v->Init();
  cars_.push_back(v);
  if (auto* stats = scene().Service<zn::GameStats>()) stats->Add("traffic_spawned");
  return v;
}

bool TrafficSpawner::TrySpawn() {
  zn::GameObject* p = player.get();
  if (!p || points_.empty() || vehicleTemplates.empty()) return false;
  const zn::Vec3 from = p->transform().position();
  zn::Vec3 look = view ? view->transform().forward() : p->transform().forward();
  // Pitch is dropped so that the dot product with the flat unit Heading is the cosine of the angle
  // on the ground, comparable with aheadCos.
  look.y = 0.0f;
  look = zn::SafeNormalize(look);
  // The waypoints in the ring around the player, refreshed as the player moves on.
  if (nearby_.empty() || zn::Distance(from, nearbyFrom_) > 20.0f || time().time > nearbyAt_ + 2.0) {
    // The walk over all points is saved while the player stays within 20 m of the last refresh and
    // it is at most 2 s old. An empty list is rebuilt on the next try.
    nearby_.clear();
    nearbyFrom_ = from;
    nearbyAt_ = time().time;
    const float lo = spawnMinDistance * spawnMinDistance, hi = spawnMaxDistance * spawnMaxDistance;
    for (const zn::Weak<Node>& w : points_)
      if (Node* n = w.get()) {
        const float d2 = zn::SqrMagnitude(n->transform().position() - from);
        if (d2 >= lo && d2 <= hi) nearby_.push_back(n);
      }
  }
  if (nearby_.empty()) return false;
  zn::Random& random = scene().random();
  // Up to eight random picks, repeats included. The first one that is ahead and free settles the
  // result, even when SpawnAt then returns nullptr.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Node* n = nearby_[static_cast<size_t>(random.Range(0, static_cast<int>(nearby_.size())))].get();
    if (!n) continue;
    const zn::Vec3 at = n->transform().position();
    if (glm::dot(Heading(from, at), look) < aheadCos) continue;  // ahead of the camera
    if (!Free(at)) continue;
    const std::string& kind = vehicleTemplates[static_cast<size_t>(random.Range(0, static_cast<int>(vehicleTemplates.size())))];
    return SpawnAt(*n, random.Value() < 0.5f, kind) != nullptr;
  }
  return false;
}

// Cars leave the list in two ways: a dead one or one not driven by the AI is merely forgotten and
// its object stays, while a distant, stuck or lost one is removed from the scene. Slots are
// emptied during the walk and erased together at the end, so the loop never runs over a shifting
// list.
void TrafficSpawner::Recycle() {
  zn::GameObject* p = player.get();
  const zn::Vec3 from = p ? p->transform().position() : zn::Vec3(0.0f);
  zn::Vec3 look = view ? view->transform().forward() : zn::Vec3(0, 0, 1);
  look.y = 0.0f;
  look = zn::SafeNormalize(look);
  auto* stats = scene().Service<zn::GameStats>();
  for (zn::Weak<AIVehicle>& w : cars_) {
    AIVehicle* v = w.get();
    if (!v) continue;
    // Taken by the player, left by its driver or wrecked: no longer traffic.
    if (v->dead || v->vehicleStatus != VehicleStatus::AI) {
      w = nullptr;
      continue;
    }
    const zn::Vec3 at = v->transform().position();
    const float d = zn::Distance(at, from);
    const bool behind = glm::dot(Heading(from, at), look) < 0.0f;
    TrafficSensor* s = v->sensor.get();
    // Waiting in a queue held by a light does not count as stuck, however long it lasts.
    const bool stuck = s && s->stillTime() > stuckSeconds && !s->queued() && !v->trafficStop;
    // The flag stays on the sensor, so a car stuck for many frames adds just one to the figure.
    if (stuck && !s->countedStuck) {
      s->countedStuck = true;
      if (stats) stats->Add("stuck_cars");
    }
    const bool lost = !v->nextNode && !v->currentNode;
    // A car that drives normally goes only when it is both far off and behind the view. A stuck or
    // lost one goes at any distance when behind, and beyond 60 m even in front: at 70 m ahead it
    // is removed, at 50 m ahead it stays.
    if ((d > recycleDistance && behind) || ((stuck || lost) && (behind || d > 60.0f))) {
      scene().Remove(&v->gameObject());
      w = nullptr;
    }
  }
  cars_.erase(std::remove_if(cars_.begin(), cars_.end(), [](const zn::Weak<AIVehicle>& w) { return !w; }), cars_.end());
}

void TrafficSpawner::OnFrame() {
  // Recycling comes first so that a place freed now can be filled in the same frame.
  Recycle();
  const int cap = limit();
  timer_ -= time().deltaTime;
  if (static_cast<int>(cars_.size()) < cap && timer_ <= 0.0f) {
    // Reset before the attempt, so a failed one also waits a full interval. At the cap the timer
    // keeps running down, and a place that opens later is tried for at once.
    timer_ = spawnInterval;
    TrySpawn();
  }
  if (auto* stats = scene().Service<zn::GameStats>()) stats->Sample("traffic_cars", static_cast<double>(cars_.size()));
  if (AIContoller* overlay = scene().Service<AIContoller>()) {
    overlay->currentVehicles = static_cast<int>(cars_.size());
    overlay->maxVehicles = cap;
  }
}

}  // namespace Zarnet
