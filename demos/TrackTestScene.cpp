#include "demos/TrackTestScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "demos/TestVehicles.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace zn::content {
namespace {

constexpr float kStraight = 90.0f;    // length of each straight, metres
constexpr float kBendRadius = 30.0f;  // centre-line radius of the half circles
constexpr float kSpacing = 4.0f;      // metres between waypoints
constexpr float kBarrierGap = 0.75f;  // barrier centre outside the road edge
constexpr float kWheelbase = 2.6f;    // the test car's axle distance
constexpr int kSearchAhead = 40;      // waypoints searched ahead for the nearest one

Vec3 RightOf(Vec3 dir) { return Vec3(dir.z, 0.0f, -dir.x); }

// Direction of travel at waypoint i (towards the next one).
Vec3 Heading(const std::vector<Vec3>& pts, size_t i) {
  return SafeNormalize(pts[(i + 1) % pts.size()] - pts[i]);
}

// Right of the centre line at waypoint i, halfway between the headings in and out of it.
Vec3 Across(const std::vector<Vec3>& pts, size_t i) {
  return RightOf(Heading(pts, (i + pts.size() - 1) % pts.size()) + Heading(pts, i)) * 0.5f;
}

TrackLayout MakeTrack() {
  TrackLayout t;
  // Up the right straight (+Z), round the far bend to the left, down the left straight and
  // round the near bend back to the start.
  const float half = kStraight * 0.5f;
  const int straightSteps = static_cast<int>(kStraight / kSpacing);
  const int bendSteps = static_cast<int>(std::round(kPi * kBendRadius / kSpacing));
  for (int i = 0; i < straightSteps; ++i)
    t.waypoints.push_back(Vec3(kBendRadius, 0.0f, -half + kStraight * i / straightSteps));
  for (int i = 0; i < bendSteps; ++i) {
    float a = kPi * i / bendSteps;
    t.waypoints.push_back(Vec3(kBendRadius * std::cos(a), 0.0f, half + kBendRadius * std::sin(a)));
  }
  for (int i = 0; i < straightSteps; ++i)
    t.waypoints.push_back(Vec3(-kBendRadius, 0.0f, half - kStraight * i / straightSteps));
  for (int i = 0; i < bendSteps; ++i) {
    float a = kPi + kPi * i / bendSteps;
    t.waypoints.push_back(Vec3(kBendRadius * std::cos(a), 0.0f, -half + kBendRadius * std::sin(a)));
  }
  const int n = static_cast<int>(t.waypoints.size());
  // The line a little way up the first straight, then a quarter of the lap apart.
  t.checkpoints = {3, 3 + n / 4, 3 + n / 2, 3 + 3 * n / 4};
  t.start = t.waypoints[0] + Vec3(0.0f, 0.8f, 0.0f);
  t.startYaw = 0.0f;
  return t;
}

// One static barrier block, tagged so that the lap timer can count hits.
void Barrier(Scene& scene, Vec3 centre, Vec3 size, float yaw, const MeshHandle& unitBox,
             const MaterialHandle& mat) {
  GameObject* o = scene.CreateObject("Barrier");
  o->transform().SetPositionAndRotation(centre, Euler(0.0f, yaw, 0.0f));
  o->SetTag("Barrier");
  o->AddComponent<BoxCollider>(size);
  GameObject* look = scene.CreateObject("Look", &o->transform());
  look->transform().SetLocalScale(size);
  look->AddComponent<MeshRenderer>(unitBox, mat);
}

// A row of barrier blocks at `offset` metres to the right of the centre line (negative: left).
void Barriers(Scene& scene, const TrackLayout& t, float offset, const MeshHandle& unitBox,
              const MaterialHandle& red, const MaterialHandle& white) {
  const auto& pts = t.waypoints;
  for (size_t i = 0; i < pts.size(); ++i) {
    size_t j = (i + 1) % pts.size();
    Vec3 a = pts[i] + Across(pts, i) * offset;
    Vec3 b = pts[j] + Across(pts, j) * offset;
    Vec3 d = b - a;
    float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    Barrier(scene, (a + b) * 0.5f + Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f, 1.0f, glm::length(d) + 0.05f),
            yaw, unitBox, i % 2 ? red : white);
  }
}

// Closed outline of the loop at `offset` metres right of the centre line, in the XZ plane.
std::vector<Vec2> Outline(const TrackLayout& t, float offset) {
  std::vector<Vec2> out;
  const auto& pts = t.waypoints;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 p = pts[i] + Across(pts, i) * offset;
    out.push_back(Vec2(p.x, p.z));
  }
  return out;
}

// Keeps a visual wheel on its wheel collider's pose.
class WheelLook : public Component {
 public:
  Weak<WheelCollider> wheel;
  void OnLateFrame() override {
    if (!wheel) return;
    Vec3 p;
    Quat r;
    wheel->GetWorldPose(p, r);
    transform().SetPositionAndRotation(p, r * AngleAxis(90.0f, kForward));
  }
};

// Follows the car from behind and above.
class ChaseCamera : public Component {
 public:
  Weak<GameObject> target;
  void OnLateFrame() override {
    if (!target) return;
    const Transform& t = target->transform();
    Vec3 fwd = SafeNormalize(Vec3(t.forward().x, 0.0f, t.forward().z));
    Vec3 want = t.position() - fwd * 10.0f + Vec3(0.0f, 4.5f, 0.0f);
    float k = std::clamp(time().deltaTime * 3.0f, 0.0f, 1.0f);
    transform().SetPosition(placed_ ? Lerp(transform().position(), want, k) : want);
    placed_ = true;
    transform().LookAt(t.position() + fwd * 4.0f + Vec3(0.0f, 1.0f, 0.0f));
  }

 private:
  bool placed_ = false;
};

}  // namespace

const TrackLayout& TestTrack() {
  static const TrackLayout track = MakeTrack();
  return track;
}

float DistanceToCentreLine(const TrackLayout& track, Vec3 p) {
  const auto& pts = track.waypoints;
  float best = 1e30f;
  Vec2 q(p.x, p.z);
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a(pts[i].x, pts[i].z);
    Vec2 b(pts[(i + 1) % pts.size()].x, pts[(i + 1) % pts.size()].z);
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float s = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(q - (a + ab * s)));
  }
  return best;
}

void LapTimer::OnTriggerEnter(Collider& other) {
  auto* cp = other.gameObject().GetComponent<TrackCheckpoint>();
  if (!cp || cp->index != nextCheckpoint) return;
  const int count = static_cast<int>(TestTrack().checkpoints.size());
  ++checkpointsPassed;
  if (cp->index == 0) {
    if (lapRunning_) {
      ++laps;
      lastLapSeconds = static_cast<float>(time().fixedTime - lapStart_);
    }
    lapRunning_ = true;
    lapStart_ = time().fixedTime;
  }
  nextCheckpoint = (cp->index + 1) % count;
}

void LapTimer::OnContactEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->tag() == "Barrier") ++barrierHits;
}

void TrackDriver::OnPhysicsStep() {
  auto* car = gameObject().GetComponent<TestCarDriver>();
  if (!car || !car->body) return;
  const TrackLayout& track = TestTrack();
  const auto& pts = track.waypoints;
  const int n = static_cast<int>(pts.size());
  Vec3 pos = transform().position();
  // The nearest waypoint, looking only ahead of the last one so that progress never jumps.
  int best = nearest_;
  float bestD = glm::length(pts[static_cast<size_t>(nearest_)] - pos);
  for (int k = 1; k < kSearchAhead; ++k) {
    int i = (nearest_ + k) % n;
    float d = glm::length(pts[static_cast<size_t>(i)] - pos);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  nearest_ = best;

  float speed = glm::dot(car->body->velocity(), transform().forward());
  float lookahead = 6.0f + 0.5f * std::max(speed, 0.0f);
  int ahead = (nearest_ + std::max(1, static_cast<int>(std::round(lookahead / kSpacing)))) % n;
  Vec3 local = glm::inverse(transform().rotation()) * (pts[static_cast<size_t>(ahead)] - pos);
  float ld2 = std::max(local.x * local.x + local.z * local.z, 1.0f);
  // Pure pursuit: the wheel angle that puts the car on an arc through the look-ahead point.
  float angle = std::atan2(2.0f * kWheelbase * local.x, ld2) * kRad2Deg;
  float gameSpeed = car->speed() * 2.7f;
  const float maxSteer = car->maxSteerAngle;
  float usable = maxSteer / std::clamp(gameSpeed / maxSteer, 1.0f, maxSteer);
  car->steer = std::clamp(angle / usable, -1.0f, 1.0f);

  // Slow for a bend within braking reach: the heading 30 m ahead differs from the current one.
  int far = (nearest_ + static_cast<int>(30.0f / kSpacing)) % n;
  float turn =
      glm::dot(Heading(pts, static_cast<size_t>(nearest_)), Heading(pts, static_cast<size_t>(far)));
  float target = turn < 0.97f ? bendSpeed : straightSpeed;
  car->throttle = std::clamp((target - speed) * 0.5f, -1.0f, 1.0f);
}

void BuildTrackTestScene(Scene& scene) {
  const TrackLayout& track = TestTrack();
  scene.BeginBatch();
  if (Renderer* r = scene.Service<Renderer>()) {
    RenderSettings& s = r->settings();
    s.ambientColor = Vec3(0.45f, 0.48f, 0.55f);
  }
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(55.0f, -35.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->shadows = true;
  light->intensity = 1.0f;

  const MeshHandle unitBox = meshgen::Box(Vec3(1.0f));
  GameObject* ground = scene.CreateObject("Ground");
  ground->SetTag("street");
  ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<BoxCollider>(Vec3(260.0f, 1.0f, 320.0f));
  GameObject* grass = scene.CreateObject("Look", &ground->transform());
  grass->transform().SetLocalScale(Vec3(260.0f, 1.0f, 320.0f));
  grass->AddComponent<MeshRenderer>(unitBox, MakeMaterial({0.36f, 0.55f, 0.30f, 1.0f}));
  // The road and the infield are drawn just above the ground; the car rolls on the ground.
  GameObject* road = scene.CreateObject("Road");
  road->AddComponent<MeshRenderer>(meshgen::Extrude(Outline(track, track.halfWidth), 0.02f),
                                   MakeMaterial({0.30f, 0.30f, 0.32f, 1.0f}));
  GameObject* infield = scene.CreateObject("Infield");
  infield->AddComponent<MeshRenderer>(meshgen::Extrude(Outline(track, -track.halfWidth), 0.03f),
                                      MakeMaterial({0.40f, 0.60f, 0.33f, 1.0f}));

  const MaterialHandle red = MakeMaterial({0.85f, 0.15f, 0.12f, 1.0f});
  const MaterialHandle white = MakeMaterial({0.92f, 0.92f, 0.90f, 1.0f});
  Barriers(scene, track, track.halfWidth + kBarrierGap, unitBox, red, white);
  Barriers(scene, track, -(track.halfWidth + kBarrierGap), unitBox, red, white);

  const MaterialHandle lineMat = MakeMaterial({0.95f, 0.85f, 0.20f, 1.0f});
  for (size_t k = 0; k < track.checkpoints.size(); ++k) {
    size_t i = static_cast<size_t>(track.checkpoints[k]);
    Vec3 h = Heading(track.waypoints, i);
    float yaw = std::atan2(h.x, h.z) * kRad2Deg;
    GameObject* cp = scene.CreateObject("Checkpoint " + std::to_string(k));
    cp->transform().SetPositionAndRotation(track.waypoints[i] + Vec3(0.0f, 1.5f, 0.0f),
                                           Euler(0.0f, yaw, 0.0f));
    auto* volume = cp->AddComponent<BoxCollider>(Vec3(track.halfWidth * 2.0f, 3.0f, 2.0f));
    volume->SetTrigger(true);
    cp->AddComponent<TrackCheckpoint>()->index = static_cast<int>(k);
    GameObject* line = scene.CreateObject("Line", &cp->transform());
    line->transform().SetLocalPosition(Vec3(0.0f, -1.46f, 0.0f));
    line->transform().SetLocalScale(Vec3(track.halfWidth * 2.0f, 0.02f, k == 0 ? 1.0f : 0.4f));
    line->AddComponent<MeshRenderer>(unitBox, lineMat);
  }

  // Lamps on poles at the ends of the straights, outside the barriers.
  const MeshHandle pole = meshgen::Cylinder(0.12f, 6.0f, 8);
  const MaterialHandle poleMat = MakeMaterial({0.25f, 0.25f, 0.28f, 1.0f});
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      GameObject* lamp = scene.CreateObject("Lamp");
      const float x = sx * (kBendRadius + track.halfWidth + 3.0f);
      lamp->transform().SetPosition(Vec3(x, 0.0f, sz * kStraight * 0.5f));
      lamp->AddComponent<MeshRenderer>(pole, poleMat);
      GameObject* bulb = scene.CreateObject("Bulb", &lamp->transform());
      bulb->transform().SetLocalPosition(Vec3(0.0f, 6.2f, 0.0f));
      auto* l = bulb->AddComponent<Light>();
      l->type = Light::Type::Point;
      l->color = Vec3(1.0f, 0.9f, 0.7f);
      l->intensity = 1.5f;
      l->range = 25.0f;
    }

  GameObject* car = BuildTestCar(scene, track.start, Euler(0.0f, track.startYaw, 0.0f));
  car->SetName("TrackCar");
  car->AddComponent<LapTimer>();
  car->AddComponent<TrackDriver>();
  if (Transform* shell = car->transform().Find("Body")) {
    GameObject* paint = scene.CreateObject("Look", shell);
    // Drawn a little narrower than its collider so that the wheels show beside it.
    paint->transform().SetLocalScale(Vec3(1.5f, 1.0f, 4.2f));
    paint->AddComponent<MeshRenderer>(unitBox, MakeMaterial({0.15f, 0.35f, 0.85f, 1.0f}));
    GameObject* cabin = scene.CreateObject("Cabin", shell);
    cabin->transform().SetLocalPosition(Vec3(0.0f, 0.8f, -0.3f));
    cabin->transform().SetLocalScale(Vec3(1.4f, 0.6f, 2.0f));
    cabin->AddComponent<MeshRenderer>(unitBox, MakeMaterial({0.75f, 0.85f, 0.95f, 1.0f}));
  }
  const MeshHandle tyre = meshgen::Cylinder(0.4f, 0.3f, 14);
  const MaterialHandle tyreMat = MakeMaterial({0.08f, 0.08f, 0.08f, 1.0f});
  auto* driver = car->GetComponent<TestCarDriver>();
  for (WheelCollider* w : driver->wheels) {
    GameObject* look = scene.CreateObject("WheelLook");
    look->AddComponent<MeshRenderer>(tyre, tyreMat);
    look->AddComponent<WheelLook>()->wheel = w;
  }

  GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClip = 500.0f;
  cam->AddComponent<ChaseCamera>()->target = car;
  scene.EndBatch();
}

}  // namespace zn::content
