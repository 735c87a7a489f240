/*
 * Bakes a navigation mesh from box colliders and sets two kinds of agent walking on it. The marker
 * hops by itself, chasers send its position to their agents every frame, and wanderers choose
 * their own goals; a separate line object per agent reads that agent's path and draws it. The
 * components look the mesh up as a scene service and skip their work when there is none. The
 * builder's order matters: boxes first, then the bake, then the agents.
 */
#include "demos/NavTestScene.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

namespace zn::content {
namespace {

constexpr float kGroundSize = 80.0f;
constexpr int kChasers = 6;
constexpr int kWanderers = 6;
// The marker jumps once a chaser gets this close, or after kMarkerPatience seconds at most.
constexpr float kMarkerReach = 2.0f;
constexpr float kMarkerPatience = 15.0f;
// How often a drawn path is planned again (seconds), and its height above the ground.
constexpr float kPathRefresh = 0.25f;
constexpr float kPathLift = 0.12f;

// Leaves height out, so a difference in y between marker and chaser can't keep the marker from
// being reached.
float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Jumps to a random point of the navigation mesh when a chaser reaches it (or it waited long).
class HoppingMarker : public Component {
 public:
  std::vector<Weak<GameObject>> chasers;
  void OnStart() override { StartRoutine(Hop()); }
  // If there is no mesh, or no random point is found, the marker stays where it is and simply
  // waits for its next turn. The start time is taken after the move, so each stay gets its own
  // full time limit.
  Routine Hop() {
    for (;;) {
      Vec3 p;
      if (NavMesh* mesh = scene().Service<NavMesh>())
        if (mesh->RandomPoint(scene().random(), p, kNavWalkableMask)) transform().SetPosition(p);
      const double since = scene().time().time;
      co_await WaitUntil{[this, since] { return Reached() || scene().time().time - since > kMarkerPatience; }};
    }
  }

 private:
  bool Reached() const {
    for (const Weak<GameObject>& c : chasers)
      if (c && FlatDistance(c->transform().position(), transform().position()) < kMarkerReach) return true;
    return false;
  }
};

// Sets its agent's destination to the marker every frame.
class Chaser : public Component {
 public:
  Weak<GameObject> marker;
  void OnFrame() override {
    auto* agent = gameObject().GetComponent<NavAgent>();
    // Sent again every frame because the marker can jump at any time; an agent that is off the
    // mesh is left alone until it is back on it.
    if (agent && marker && agent->isOnNavMesh()) agent->SetDestination(marker->transform().position());
  }
};

// Picks a new random destination on arrival.
class Wanderer : public Component {
 public:
  void OnFrame() override {
    auto* agent = gameObject().GetComponent<NavAgent>();
    NavMesh* mesh = scene().Service<NavMesh>();
    // A path still being worked out counts as busy; without this test a new goal would replace the
    // old one before its path was ready.
    if (!agent || !mesh || !agent->isOnNavMesh() || agent->pathPending()) return;
    // The agent picks its next goal within 0.5 of the old one rather than waiting for an exact
    // arrival. Having no path also leads to a new pick, and a failed pick is tried again next
    // frame.
    if (agent->hasPath() && agent->remainingDistance() > 0.5f) return;
    Vec3 p;
    if (mesh->RandomPoint(scene().random(), p, kNavWalkableMask)) agent->SetDestination(p);
  }
};

// Draws the way its agent still has to go as a line on the ground: planned again a few
// times a second, its first point kept on the agent every frame.
class PathLine : public Component {
 public:
  Weak<GameObject> agentObject;
  // The same path object is refilled by every plan, so room reserved once spares later plans from
  // growing the list up to 64 corners.
  void OnCreate() override { path_.corners.reserve(64); }
  void OnFrame() override {
    auto* line = gameObject().GetComponent<LineRenderer>();
    NavAgent* agent = agentObject ? agentObject->GetComponent<NavAgent>() : nullptr;
    NavMesh* mesh = scene().Service<NavMesh>();
    if (!line || !agent || !mesh) return;
    // Emptying the line hides the old route and also forces a plan as soon as the agent has a path
    // again, even if the refresh time has not come yet.
    if (!agent->hasPath()) {
      line->positions.clear();
      return;
    }
    const Vec3 lift(0.0f, kPathLift, 0.0f);
    if (scene().time().time >= nextPlan_ || line->positions.empty()) {
      nextPlan_ = scene().time().time + kPathRefresh;
      // Planned with the agent's own area mask, so that the drawn way is held to the same areas as
      // the agent.
      mesh->CalculatePath(agent->transform().position(), agent->pathEndPosition(), path_, agent->areaMask);
      line->positions.clear();
      for (const Vec3& c : path_.corners) line->positions.push_back(c + lift);
    }
    // Between plans only this first point moves; the later corners stay as last planned, for up to
    // a quarter of a second.
    if (!line->positions.empty()) line->positions.front() = agent->transform().position() + lift;
  }

 private:
  NavPath path_;
  double nextPlan_ = 0.0;
};

// The mesh must be a unit cube: the size is applied as the transform's scale, over a mesh and a
// collider that both measure 1. The ground, 1 high and centred at y = -0.5, therefore has its top
// at y = 0.
GameObject* MakeBox(Scene& scene, const std::string& name, Vec3 centre, Vec3 size, float yaw,
                    const MeshHandle& mesh, const MaterialHandle& mat) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPositionAndRotation(centre, Euler(0.0f, yaw, 0.0f));
  o->transform().SetLocalScale(size);
  o->AddComponent<MeshRenderer>(mesh, mat);
  o->AddComponent<BoxCollider>(Vec3(1.0f));
  return o;
}

MaterialHandle Unlit(Vec4 color) {
  MaterialHandle m = MakeMaterial(color);
  m->unlit = true;
  return m;
}

}  // namespace

void BuildNavTestScene(Scene& scene) {
  scene.BeginBatch();
  // High and steep, so that the agents and their lines read between the buildings.
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->transform().SetPosition({0.0f, 66.0f, -40.0f});
  cam->transform().LookAt({0.0f, 0.0f, -3.0f});
  cam->AddComponent<Camera>()->farClip = 300.0f;
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->shadows = true;
  light->intensity = 1.05f;

  const MeshHandle cube = meshgen::Box(Vec3(1.0f));
  MakeBox(scene, "Ground", {0.0f, -0.5f, 0.0f}, {kGroundSize, 1.0f, kGroundSize}, 0.0f, cube,
          MakeMaterial({0.42f, 0.52f, 0.36f, 1.0f}));
  struct Block {
    Vec3 centre, size;
    float yaw;
  };
  // Each centre's y is half the height, which puts the base on the ground: the first block is 12
  // high with its centre at 6.
  const Block blocks[] = {
      {{-18, 6, -14}, {14, 12, 10}, 0},  {{14, 9, -16}, {10, 18, 12}, 15}, {{-2, 4, 4}, {8, 8, 16}, 0},
      {{20, 5, 14}, {12, 10, 8}, -10},   {{-22, 7, 18}, {10, 14, 10}, 30}, {{2, 3, -26}, {20, 6, 4}, 0},
  };
  const MaterialHandle walls[] = {MakeMaterial({0.85f, 0.78f, 0.62f, 1}), MakeMaterial({0.62f, 0.66f, 0.74f, 1}),
                                  MakeMaterial({0.78f, 0.50f, 0.42f, 1})};
  for (size_t i = 0; i < std::size(blocks); ++i)
    MakeBox(scene, "Building" + std::to_string(i), blocks[i].centre, blocks[i].size, blocks[i].yaw, cube,
            walls[i % 3]);

  // The mesh from the colliders above, before the agents look for it.
  GameObject* nav = scene.CreateObject("Navigation");
  auto* surface = nav->AddComponent<NavSurface>(64);
  NavBuildInput input;
  // Takes in the colliders that exist at this point. Boxes added further down would be missing
  // from the mesh, and agents would walk through them.
  GatherStaticColliders(scene, input);
  // A failed build is only logged; the marker, agents and lines are still created.
  if (!surface->mesh().Build(input, NavBuildSettings{}, 2))
    LogError("nav test scene: navigation mesh build failed");

  // A yellow post with a disc at its foot, lit by nothing so it stands out.
  const MaterialHandle markerMat = Unlit({1.0f, 0.85f, 0.1f, 1.0f});
  GameObject* marker = scene.CreateObject("Marker");
  marker->AddComponent<MeshRenderer>(meshgen::Cylinder(1.5f, 0.1f, 20), markerMat);
  GameObject* post = scene.CreateObject("Post", &marker->transform());
  // The post is 4 high and centred on its origin, so lifting it by 2 puts its foot on the disc.
  post->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
  post->AddComponent<MeshRenderer>(meshgen::Cylinder(0.3f, 4.0f, 8), markerMat);
  auto* hopper = marker->AddComponent<HoppingMarker>();

  const MeshHandle body = meshgen::Capsule(0.45f, 1.8f, 10, 2);
  const MeshHandle ring = meshgen::Cylinder(1.0f, 0.06f, 16);
  const Vec4 chaserColor{0.9f, 0.15f, 0.15f, 1.0f}, wandererColor{0.15f, 0.35f, 0.95f, 1.0f};
  const MaterialHandle chaserMat = MakeMaterial(chaserColor), wandererMat = MakeMaterial(wandererColor);
  const MaterialHandle chaserRing = Unlit(chaserColor), wandererRing = Unlit(wandererColor);
  for (int i = 0; i < kChasers + kWanderers; ++i) {
    const bool chaser = i < kChasers;
    GameObject* a = scene.CreateObject((chaser ? "Chaser" : "Wanderer") + std::to_string(i));
    // One row along x from -30 to 25 in steps of 5. At z = -34 it is on the ground, which ends at
    // -40, and clear of the nearest building, whose face is at -28.
    a->transform().SetPosition({-30.0f + 5.0f * static_cast<float>(i), 0.0f, -34.0f});
    GameObject* look = scene.CreateObject("Body", &a->transform());
    // Half the capsule's height of 1.8, so that the agent's origin is at its feet.
    look->transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    look->AddComponent<MeshRenderer>(body, chaser ? chaserMat : wandererMat);
    GameObject* foot = scene.CreateObject("Ring", &a->transform());
    foot->transform().SetLocalPosition({0.0f, 0.04f, 0.0f});
    foot->AddComponent<MeshRenderer>(ring, chaser ? chaserRing : wandererRing)->castShadows = false;
    auto* agent = a->AddComponent<NavAgent>();
    agent->speed = chaser ? 4.0f : 2.5f;
    agent->radius = 0.45f;
    // Chasers halt 1.5 short of the marker, which must stay below kMarkerReach (2.0). With a
    // larger value they would stop outside its reach and the marker would move only when its
    // patience ran out.
    agent->stoppingDistance = chaser ? 1.5f : 0.0f;
    if (chaser) {
      a->AddComponent<Chaser>()->marker = marker;
      hopper->chasers.push_back(a);
    } else {
      a->AddComponent<Wanderer>();
    }
    // The line gets an object of its own rather than being a child of the agent, because PathLine
    // fills it with world positions.
    GameObject* lineObj = scene.CreateObject("Path" + std::to_string(i));
    auto* line = lineObj->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.25f;
    line->startColor = chaser ? Vec4(1.0f, 0.35f, 0.3f, 1.0f) : Vec4(0.35f, 0.6f, 1.0f, 1.0f);
    line->endColor = line->startColor;
    lineObj->AddComponent<PathLine>()->agentObject = a;
  }
  scene.EndBatch();
}

}  // namespace zn::content
