// A city-like static world: blocks of touching box colliders on ground meshes, one character
// walking. What a step costs here is what the game pays for every static collider it has.
#include "bench/physics/StaticWorldBench.h"

#include <memory>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace zn::bench {
namespace {

constexpr int kBlocks = 11;         // per side: 121 blocks
constexpr int kBoxesPerSide = 11;   // per block side: 121 boxes
constexpr float kBlockSize = 60.0f;  // metres
constexpr int kGroundCells = 12;    // ground mesh quads per block side

// A flat grid of triangles covering one block, in the block object's space.
void GroundMesh(std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  const float cell = kBlockSize / kGroundCells;
  for (int z = 0; z <= kGroundCells; ++z)
    for (int x = 0; x <= kGroundCells; ++x) v.push_back(Vec3(x * cell, 0.0f, z * cell));
  for (int z = 0; z < kGroundCells; ++z)
    for (int x = 0; x < kGroundCells; ++x) {
      uint32_t a = static_cast<uint32_t>(z * (kGroundCells + 1) + x), b = a + 1;
      uint32_t c = a + kGroundCells + 1, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
}

}  // namespace

StaticWorldFigures RunStaticWorld(int steps) {
  StaticWorldFigures f;
  std::unique_ptr<Runtime> rt = PhysicsRuntime();
  Scene& scene = rt->scene();
  PhysicsWorld* world = rt->physics();
  std::vector<Vec3> verts;
  std::vector<uint32_t> idx;
  GroundMesh(verts, idx);
  const float box = kBlockSize / kBoxesPerSide;
  for (int bz = 0; bz < kBlocks; ++bz)
    for (int bx = 0; bx < kBlocks; ++bx) {
      Vec3 origin((bx - kBlocks / 2) * kBlockSize, 0.0f, (bz - kBlocks / 2) * kBlockSize);
      GameObject* ground = scene.CreateObject("Ground");
      ground->transform().SetPosition(origin);
      ground->AddComponent<MeshCollider>(verts, idx);
      // Buildings that touch their neighbours and stand on the ground, a lane left free.
      GameObject* buildings = scene.CreateObject("Buildings");
      for (int z = 1; z < kBoxesPerSide; ++z)
        for (int x = 0; x < kBoxesPerSide; ++x) {
          float h = 4.0f + static_cast<float>((x * 7 + z * 3) % 5) * 3.0f;
          auto* c = buildings->AddComponent<BoxCollider>(Vec3(box + 0.1f, h, box + 0.1f));
          c->SetCenter(origin + Vec3((x + 0.5f) * box, h * 0.5f, (z + 0.5f) * box));
          ++f.colliders;
        }
      f.colliders += 1;
    }
  // The character walks to and fro along the free lane of the middle block.
  GameObject* walker = scene.CreateObject("Walker");
  walker->transform().SetPosition(Vec3(5.0f, 1.0f, 2.0f));
  walker->AddComponent<CapsuleCollider>(0.35f, 1.8f);
  auto* rb = walker->AddComponent<Rigidbody>();
  rb->SetMass(70.0f);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);

  double t0 = Now();
  world->Step(0.02f);
  f.firstStepMs = (Now() - t0) * 1000.0;
  std::vector<double> times;
  for (int s = 0; s < steps; ++s) {
    float dir = (s / 250) % 2 ? -1.0f : 1.0f;
    rb->SetVelocity(Vec3(1.5f * dir, rb->velocity().y, 0.0f));
    double a = Now();
    world->Step(0.02f);
    times.push_back((Now() - a) * 1000.0);
  }
  f.stepMs = Median(times);
  return f;
}

}  // namespace zn::bench
