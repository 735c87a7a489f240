/*
 * Builds a walled-in playground for path finding and the three behaviours that use it. Ground and
 * buildings come first, because their colliders are the input of the navigation mesh; the marker
 * and the agents follow once the mesh is built. At run time the marker jumps to random mesh
 * points, chasers keep steering at it, and wanderers pick a point of their own each time they
 * arrive. The behaviours share the scene's NavMesh service and its random generator.
 */
#include "content/NavTestScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

namespace zn::content {
namespace {

constexpr float kGroundSize = 80.0f;
// Chasers take the first indices of the spawn loop: 0 to 5 chase, 6 to 11 wander.
constexpr int kChasers = 6;
constexpr int kWanderers = 6;
constexpr float kMarkerHop = 5.0f;  // seconds between the marker's jumps

// Jumps to a random point of the navigation mesh every kMarkerHop seconds.
class HoppingMarker : public Component {
 public:
  void OnStart() override { StartRoutine(Hop()); }
  Routine Hop() {
    // The loop has no exit; the wait at its end hands control back to the scene, and without it
    // the first hop would never return.
    for (;;) {
      Vec3 p;
      if (NavMesh* mesh = scene().Service<NavMesh>())
        if (mesh->RandomPoint(scene().random(), p, kNavWalkableMask)) transform().SetPosition(p);
      co_await WaitSeconds{kMarkerHop};
    }
  }
};

// Sets its agent's destination to the marker every frame.
class Chaser : public Component {
 public:
  Weak<GameObject> marker;
  void OnFrame() override {
    auto* agent = gameObject().GetComponent<NavAgent>();
    // The marker is held weakly, so it is tested each frame along with the agent's place on the
    // mesh.
    if (agent && marker && agent->isOnNavMesh()) agent->SetDestination(marker->transform().position());
  }
};

// Picks a new random destination on arrival.
class Wanderer : public Component {
 public:
  void OnFrame() override {
    auto* agent = gameObject().GetComponent<NavAgent>();
    NavMesh* mesh = scene().Service<NavMesh>();
    // A pending path counts as busy; otherwise a new random target could replace the request every
    // frame before it was answered.
    if (!agent || !mesh || !agent->isOnNavMesh() || agent->pathPending()) return;
    // Less than half a unit left counts as arrival. An agent without a path falls through, which
    // is how it gets its first destination.
    if (agent->hasPath() && agent->remainingDistance() > 0.5f) return;
    Vec3 p;
    if (mesh->RandomPoint(scene().random(), p, kNavWalkableMask)) agent->SetDestination(p);
  }
};

// The size goes into the object's scale, so one unit cube mesh and a unit collider serve every
// box.
GameObject* MakeBox(Scene& scene, const std::string& name, Vec3 centre, Vec3 size, float yaw,
                    const MeshHandle& mesh, const MaterialHandle& mat) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPositionAndRotation(centre, Euler(0.0f, yaw, 0.0f));
  o->transform().SetLocalScale(size);
  o->AddComponent<MeshRenderer>(mesh, mat);
  o->AddComponent<BoxCollider>(Vec3(1.0f));
  return o;
}

}  // namespace

void BuildNavTestScene(Scene& scene) {
  scene.BeginBatch();
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->transform().SetPosition({0.0f, 55.0f, -58.0f});
  cam->transform().LookAt({0.0f, 0.0f, -4.0f});
  cam->AddComponent<Camera>()->farClip = 300.0f;
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->shadows = true;
  light->intensity = 1.05f;

  const MeshHandle cube = meshgen::Box(Vec3(1.0f));
  // Centre -0.5 with height 1 puts the top face at y = 0, where the agents start. Each building's
  // centre height is half its size for the same reason: 6 for a height of 12.
  MakeBox(scene, "Ground", {0.0f, -0.5f, 0.0f}, {kGroundSize, 1.0f, kGroundSize}, 0.0f, cube,
          MakeMaterial({0.42f, 0.52f, 0.36f, 1.0f}));
  struct Block {
    Vec3 centre, size;
    float yaw;
  };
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
  GatherStaticColliders(scene, input);
  // A failed build is only logged, and the rest of the scene is still created.
  if (!surface->mesh().Build(input, NavBuildSettings{}, 2))
    LogError("nav test scene: navigation mesh build failed");

  GameObject* marker = scene.CreateObject("Marker");
  marker->AddComponent<MeshRenderer>(meshgen::Cylinder(0.6f, 0.2f, 16),
                                     MakeMaterial({1.0f, 0.85f, 0.1f, 1.0f}));
  marker->AddComponent<HoppingMarker>();

  const MeshHandle body = meshgen::Capsule(0.45f, 1.8f, 10, 2);
  const MaterialHandle chaserMat = MakeMaterial({0.85f, 0.2f, 0.2f, 1.0f});
  const MaterialHandle wandererMat = MakeMaterial({0.2f, 0.35f, 0.9f, 1.0f});
  for (int i = 0; i < kChasers + kWanderers; ++i) {
    const bool chaser = i < kChasers;
    GameObject* a = scene.CreateObject((chaser ? "Chaser" : "Wanderer") + std::to_string(i));
    // The row runs from x = -30 to 25 at z = -34, between the ground's edge at -40 and the nearest
    // building face at -28.
    a->transform().SetPosition({-30.0f + 5.0f * static_cast<float>(i), 0.0f, -34.0f});
    GameObject* look = scene.CreateObject("Body", &a->transform());
    // Lifts the capsule by half its height of 1.8, so its feet rest at the agent's origin.
    look->transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    look->AddComponent<MeshRenderer>(body, chaser ? chaserMat : wandererMat);
    auto* agent = a->AddComponent<NavAgent>();
    agent->speed = chaser ? 4.0f : 2.5f;
    agent->radius = 0.45f;
    // Keep a wanderer's value below the 0.5 of its arrival test, or it would halt before the test
    // passes and never choose again.
    agent->stoppingDistance = chaser ? 1.5f : 0.0f;
    if (chaser) a->AddComponent<Chaser>()->marker = marker;
    else a->AddComponent<Wanderer>();
  }
  scene.EndBatch();
}

}  // namespace zn::content
