// The same world stepped through our physics layer and through raw Bullet calls: a floor,
// 200 static boxes, 300 walking capsules and 50 cars on four wheels, all moving. Also the
// cost of one ray cast and one overlap sphere, and heap allocations per step.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/PlainBulletWorld.h"
#include "bench/physics/StaticWorldBench.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "demos/TestVehicles.h"

namespace {

using namespace zn;

// The counts size both worlds, and `poses` and `lastCompression` in Raw are indexed by them.
constexpr int kBoxes = 200, kCapsules = 300, kCars = 50;
constexpr float kDt = 0.02f;

/// A small repeatable generator so both worlds get the same layout.
struct Lcg {
  uint32_t s = 12345;
  float Next() {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on every
    // platform.
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0
    // and stays below 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Positions are centres and boxSizes are full extents, while Bullet's box shapes take half
// extents, so Raw halves them. Boxes are filled first because Clear reads them when capsules and
// cars are placed.
struct Layout {
  std::vector<Vec3> boxes, boxSizes, capsules, cars;
  Layout() {
    Lcg r;
    // One draw per statement: argument order is unspecified, and the layout must not depend
    // on the compiler.
    for (int i = 0; i < kBoxes; ++i) {
      float sx = r.Range(2, 8), sy = r.Range(2, 10), sz = r.Range(2, 8);
      float x = r.Range(-150, 150), z = r.Range(-150, 150);
      boxSizes.push_back(Vec3(sx, sy, sz));
      // Half the height as y puts the base on the floor's top at y = 0: a box 6 high is centred at
      // 3.
      boxes.push_back(Vec3(x, sy * 0.5f, z));
    }
    // Bodies start clear of the boxes: one created inside a box is pushed out through the floor.
    while (capsules.size() < kCapsules) {
      // A rejected point still uses up two draws, so changing the boxes or the margin moves all
      // later capsules too.
      float x = r.Range(-140, 140), z = r.Range(-140, 140);
      if (Clear(x, z, 0.3f)) capsules.push_back(Vec3(x, 1.0f, z));
    }
    for (int i = 0; i < kCars; ++i) {
      // A grid of ten cars per row: car 23 starts at x = -120 + 3 * 25 = -45, z = -100 + 2 * 40 =
      // -20. A blocked car slides along +x until it is clear, which ends because the boxes cover a
      // bounded area.
      float x = -120.0f + (i % 10) * 25.0f, z = -100.0f + (i / 10) * 40.0f;
      while (!Clear(x, z, 2.5f)) x += 1.0f;
      cars.push_back(Vec3(x, 1.0f, z));
    }
  }
  // True when a body of this radius at (x, z) keeps a margin from every box's footprint.
  bool Clear(float x, float z, float radius) const {
    // The test is a rectangle grown by the margin, not a true distance: for a box 4 wide and a
    // radius of 0.3, x is blocked within 2 + 0.8 = 2.8 of the centre. Both axes must overlap to
    // reject.
    const float margin = radius + 0.5f;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (std::fabs(x - boxes[i].x) < boxSizes[i].x * 0.5f + margin &&
          std::fabs(z - boxes[i].z) < boxSizes[i].z * 0.5f + margin)
        return false;
    return true;
  }
};

// Walking direction of capsule i at step s: a slow circle, the same on both sides.
Vec3 Walk(int i, int s) {
  // The angle grows by 0.01 rad per step, so a full circle takes about 628 steps, and adding i
  // spreads the walkers over different headings. It depends on i and s alone, so both worlds get
  // equal input without sharing state.
  float a = 0.01f * s + i;
  return Vec3(std::cos(a) * 1.5f, 0.0f, std::sin(a) * 1.5f);
}

// --- our layer ---

struct Ours {
  // Members initialise in declaration order, and scene and world are read from rt, so rt has to
  // stay first.
  std::unique_ptr<Runtime> rt = bench::PhysicsRuntime();
  Scene& scene = rt->scene();
  PhysicsWorld* world = rt->physics();
  std::vector<Rigidbody*> capsules;
  std::vector<TestCarDriver*> cars;
  explicit Ours(const Layout& l) {
    GameObject* floor = scene.CreateObject("Floor");
    // The collider is 1 thick, so a centre at -0.5 puts its top at y = 0, the level the layout
    // assumes.
    floor->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    floor->AddComponent<BoxCollider>(Vec3(400.0f, 1.0f, 400.0f));
    for (int i = 0; i < kBoxes; ++i) {
      GameObject* b = scene.CreateObject("Box");
      b->transform().SetPosition(l.boxes[i]);
      b->AddComponent<BoxCollider>(l.boxSizes[i]);
    }
    for (int i = 0; i < kCapsules; ++i) {
      GameObject* c = scene.CreateObject("Walker");
      c->SetLayer(9);
      c->transform().SetPosition(l.capsules[i]);
      c->AddComponent<CapsuleCollider>(0.3f, 1.8f);
      auto* rb = c->AddComponent<Rigidbody>();
      rb->SetMass(70.0f);
      rb->SetAngularDrag(999.0f);
      rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
      capsules.push_back(rb);
    }
    for (int i = 0; i < kCars; ++i)
      cars.push_back(BuildTestCar(scene, l.cars[i])->GetComponent<TestCarDriver>());
  }
  void Inputs(int s) {
    for (int i = 0; i < kCapsules; ++i) {
      Vec3 v = Walk(i, s);
      // The vertical speed is carried over; writing 0 here would cancel the fall gravity has built
      // up at each step.
      v.y = capsules[i]->velocity().y;
      capsules[i]->SetVelocity(v);
    }
    for (int i = 0; i < kCars; ++i)
      for (int w = 0; w < 4; ++w) {
        cars[i]->wheels[w]->motorTorque = 600.0f;
        // Only wheels 0 and 1 steer, swinging between -10 and 10 with a phase per car. Raw::Wheels
        // repeats this formula, so change both together.
        if (w < 2) cars[i]->wheels[w]->steerAngle = 10.0f * std::sin(0.01f * s + i);
      }
  }
  void Step(int s) {
    // Setting the inputs is part of the timed step, as it is in Raw::Step.
    Inputs(s);
    world->Step(kDt);
  }
};

// --- raw Bullet: what the same world costs without our layer ---

struct Raw : zn::bench::PlainBulletWorld {
  // Bullet keeps plain pointers to shapes and bodies, so these vectors own them. Holding
  // unique_ptr keeps each address stable when a vector grows.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> capsules, cars;
  std::unique_ptr<btCompoundShape> carShape;
  std::unique_ptr<btBoxShape> carBox;
  std::unique_ptr<btCapsuleShape> capsuleShape;
  // Spring compression of the previous step, four entries per car at i * 4 + w; the damper term
  // needs it.
  std::vector<float> lastCompression;
  std::vector<btTransform> poses;  // read back each step, as a game would

  explicit Raw(const Layout& l) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // only moving objects, as our layer does
    AddStatic(btVector3(0, -0.5f, 0), btVector3(200, 0.5f, 200));
    for (int i = 0; i < kBoxes; ++i)
      AddStatic(btVector3(l.boxes[i].x, l.boxes[i].y, l.boxes[i].z),
                btVector3(l.boxSizes[i].x, l.boxSizes[i].y, l.boxSizes[i].z) * 0.5f);
    // Bullet's height is the cylinder part alone: 1.2 plus two caps of 0.3 gives 1.8 overall, the
    // figure passed to CapsuleCollider above.
    capsuleShape = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
    for (int i = 0; i < kCapsules; ++i) {
      btVector3 inertia;
      capsuleShape->calculateLocalInertia(70.0f, inertia);
      auto b = std::make_unique<btRigidBody>(70.0f, nullptr, capsuleShape.get(), inertia);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                       btVector3(l.capsules[i].x, l.capsules[i].y, l.capsules[i].z)));
      // A zero angular factor keeps contacts from turning the capsule, the counterpart of
      // FreezeRotation.
      b->setAngularFactor(0.0f);
      b->setSleepingThresholds(0.1f, 0.1f);
      // Group bit 9 mirrors layer 9 of our walkers; the mask of -1 accepts every group.
      world.addRigidBody(b.get(), 1 << 9, -1);
      capsules.push_back(std::move(b));
    }
    carBox = std::make_unique<btBoxShape>(btVector3(0.9f, 0.5f, 2.1f));
    carShape = std::make_unique<btCompoundShape>();
    // Raising the box by 0.8 leaves the body's origin, its centre of mass, below the chassis,
    // which spans 0.3 to 1.3 above it. The start height subtracts the same 0.8, so the box centre
    // begins at the layout's y.
    carShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), carBox.get());
    for (int i = 0; i < kCars; ++i) {
      btVector3 inertia;
      carShape->calculateLocalInertia(1500.0f, inertia);
      auto b = std::make_unique<btRigidBody>(1500.0f, nullptr, carShape.get(), inertia);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                       btVector3(l.cars[i].x, l.cars[i].y - 0.8f, l.cars[i].z)));
      b->setSleepingThresholds(0.1f, 0.1f);
      world.addRigidBody(b.get(), 1, -1);
      cars.push_back(std::move(b));
    }
    lastCompression.assign(kCars * 4, 0.0f);
    poses.resize(kCapsules + kCars);
  }
  void AddStatic(btVector3 pos, btVector3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    // Static the way Bullet files its own static bodies: asleep and never paired with each
    // other, as our layer does.
    o->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }
  struct IgnoreSelf : btCollisionWorld::ClosestRayResultCallback {
    IgnoreSelf(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    const btCollisionObject* self = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override {
      // The suspension ray starts inside the car's own chassis box, so the car is left out and the
      // closest hit belongs to another object.
      return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
    }
  };
  // Four suspension rays and simple tyre forces per car.
  void Wheels(int s) {
    const float xs[4] = {0.8f, -0.8f, 0.8f, -0.8f}, zs[4] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (int i = 0; i < kCars; ++i) {
      btRigidBody& b = *cars[i];
      const btTransform& tr = b.getWorldTransform();
      btVector3 up = tr.getBasis().getColumn(1), fwd0 = tr.getBasis().getColumn(2);
      for (int w = 0; w < 4; ++w) {
        btVector3 top = tr * btVector3(xs[w], 0.5f, zs[w]);
        btVector3 bottom = top - up * 0.6f;
        IgnoreSelf cb(top, bottom);
        cb.self = &b;
        cb.m_flags = 1 << 3;
        world.rayTest(top, bottom, cb);
        float& last = lastCompression[i * 4 + w];
        if (!cb.hasHit()) {
          // A wheel in the air counts as fully extended, so the damper measures from 0 when it
          // touches down again.
          last = 0.0f;
          continue;
        }
        // The hit fraction is 1 at the ray's far end, so compression grows as the ground comes
        // nearer: 0.8 gives 0.6 * 0.2 = 0.12. It is capped at 0.2.
        float comp = std::min(0.6f * (1.0f - cb.m_closestHitFraction), 0.2f);
        // Spring, quarter of the car's weight and damper. At 0.1 with no change the load is 375 *
        // 9.81, about 3679 N, which balances the car. At 0.12 after 0.11 it is 500 + 3679 + 750,
        // about 4929 N. The floor of 0 stops a wheel from pulling the car down.
        float load = std::max(0.0f, 25000.0f * (comp - 0.1f) + 375.0f * 9.81f + 1500.0f * (comp - last) / kDt);
        last = comp;
        btVector3 rel = cb.m_hitPointWorld - tr.getOrigin();
        btVector3 v = b.getVelocityInLocalPoint(rel);
        // The factor turns degrees into the radians that rotate expects.
        float steer = w < 2 ? 10.0f * std::sin(0.01f * s + i) * 0.01745f : 0.0f;
        btVector3 fwd = fwd0.rotate(up, steer);
        btVector3 side = up.cross(fwd);
        float vy = v.dot(side);
        // Sideways force opposes slip and is the smaller of the grip and what stops a quarter of
        // the car in one step. At rest load, a slip of 0.1 needs 1875 N and gets it; 0.5 would
        // need 9375 N and is held to about 4782 N. Without the second limit, slow slip would
        // overshoot and change sign.
        float fy = -std::copysign(std::min(load * 1.3f, 375.0f * std::fabs(vy) / kDt), vy);
        // Drive is 600 / 0.4 = 1500 N per wheel unless the grip on a light wheel is less.
        float fx = std::min(600.0f / 0.4f, load * 1.3f);
        b.applyForce(fwd * fx + side * fy + up * load, rel);
      }
    }
  }
  void Step(int s) {
    for (int i = 0; i < kCapsules; ++i) {
      Vec3 v = Walk(i, s);
      btRigidBody& b = *capsules[i];
      b.setLinearVelocity(btVector3(v.x, b.getLinearVelocity().y(), v.z));
      // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
      b.activate(true);
    }
    // Forces gather on the bodies until the next step, so this has to come before stepSimulation.
    Wheels(s);
    // Zero substeps makes Bullet take exactly one step of kDt, with no accumulator or
    // interpolation.
    world.stepSimulation(kDt, 0, kDt);
    for (int i = 0; i < kCapsules; ++i) poses[i] = capsules[i]->getWorldTransform();
    for (int i = 0; i < kCars; ++i) poses[kCapsules + i] = cars[i]->getWorldTransform();
  }
  ~Raw() {
    // The world lives in the base class and outlasts the members here, so everything is taken out
    // of it before the vectors free it.
    for (auto& b : cars) world.removeRigidBody(b.get());
    for (auto& b : capsules) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
};

}  // namespace

int main(int argc, char** argv) {
  auto args = bench::ParseBenchArgs(argc, argv);
  const int warm = args.quick ? 2 : 50;
  const int steps = args.quick ? 3 : 500;
  const int queries = args.quick ? 10 : 20000;
  Layout layout;
  Ours ours(layout);
  Raw raw(layout);
  // Warm-up runs both worlds through the first step numbers and the timed loop carries on from
  // there, so walking and steering continue without a jump.
  for (int s = 0; s < warm; ++s) {
    ours.Step(s);
    raw.Step(s);
  }
  // Alternate the two so that both see the same machine state.
  std::vector<double> tOurs, tRaw;
  uint64_t allocs = 0;
  for (int s = warm; s < warm + steps; ++s) {
    double t0 = bench::Now();
    raw.Step(s);
    double t1 = bench::Now();
    // The counter is read around our step alone, which keeps Bullet's own allocations in raw.Step
    // out of the figure.
    uint64_t a0 = AllocCounter::Count();
    ours.Step(s);
    allocs += AllocCounter::Count() - a0;
    double t2 = bench::Now();
    tRaw.push_back((t1 - t0) * 1000.0);
    tOurs.push_back((t2 - t1) * 1000.0);
  }
  // A check on the run itself: bodies that dropped out of the world would make the step cheaper
  // than it should be.
  int fell = 0;
  for (Rigidbody* c : ours.capsules) fell += c->fellOutOfWorld();
  for (TestCarDriver* c : ours.cars) fell += c->body->fellOutOfWorld();
  double msOurs = bench::Median(tOurs), msRaw = bench::Median(tRaw);
  bench::Report("step_ratio", msRaw > 0 ? msOurs / msRaw : 0.0, "x");
  bench::Report("step_ms_ours", msOurs, "ms");
  bench::Report("step_ms_raw", msRaw, "ms");

  PhysicsWorld& w = *ours.world;
  Lcg r;
  RaycastHit hit;
  int hits = 0;
  double t0 = bench::Now();
  for (int i = 0; i < queries; ++i) {
    Vec3 o(r.Range(-140, 140), 1.0f, r.Range(-140, 140));
    float a = r.Range(0.0f, 6.28f);
    // The hits are summed for the hit rate printed at the end, which gives the ray cost its
    // context.
    hits += w.Raycast(o, Vec3(std::cos(a), 0.0f, std::sin(a)), 50.0f, hit);
  }
  double rayUs = (bench::Now() - t0) * 1e6 / queries;
  // One caller-owned buffer serves all overlap queries, with 64 passed as its capacity.
  Collider* found[64];
  int overlaps = 0;
  uint64_t qa = AllocCounter::Count();
  t0 = bench::Now();
  for (int i = 0; i < queries; ++i) {
    Vec3 c(r.Range(-140, 140), 1.0f, r.Range(-140, 140));
    overlaps += w.OverlapSphere(c, 2.0f, found, 64);
  }
  double overlapUs = (bench::Now() - t0) * 1e6 / queries;
  // The starting count was read after the ray loop, so this covers the overlap queries only.
  uint64_t queryAllocs = AllocCounter::Count() - qa;
  bench::Report("raycast_us", rayUs, "us");
  bench::Report("overlap_sphere_us", overlapUs, "us");
  bench::Report("allocs_per_step", static_cast<double>(allocs) / steps, "allocs");
  bench::Report("bodies_fell_out", fell, "bodies");
  bench::Report("allocs_per_query", static_cast<double>(queryAllocs) / queries, "allocs");
  // The city is built only after the timings above have been taken, so its load cannot disturb
  // them.
  bench::StaticWorldFigures city = bench::RunStaticWorld(args.quick ? 3 : 500);
  bench::Report("static_world_colliders", city.colliders, "colliders");
  bench::Report("static_world_first_step_ms", city.firstStepMs, "ms");
  bench::Report("static_world_step_ms", city.stepMs, "ms");
  bench::Report("raycast_hit_rate", static_cast<double>(hits) / queries, "fraction");
  bench::Report("overlap_found_mean", static_cast<double>(overlaps) / queries, "colliders");
  return 0;
}
