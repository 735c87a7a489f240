// Traffic on the headless city, side by side in one run:
//  (a) the full game with the player under the bot, 100 zombies and N traffic cars driving the
//      road graph (spawner, drivers, sensors, lights), frame cost of logic + physics +
//      navigation + animation;
//  (b) the same bodies stepped by raw Bullet and Detour calls with no game logic: the city's
//      static colliders in a Bullet world set up as ours is, the characters' capsules on a
//      Detour crowd on the city's own mesh, and each car as a btRaycastVehicle with four
//      wheels driven straight on, one ground ray per character per frame and one sight ray
//      per zombie per second.
// Prints traffic_full_frame_ms_p50, traffic_full_raw_ms_p50 and traffic_full_ratio (30 cars),
// traffic_N_frame_ms_p50 for N = 10, 20, 30, 60 and traffic_allocs_per_frame (steady frames
// of the 30-car run). --pin runs on one core.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <DetourCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <DetourCrowd.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "character/StatesManager.h"
#include "content/CityGame.h"
#include "content/CitySeed.h"
#include "core/GameManager.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"  // the raw side runs Detour on the city's own mesh
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "population/CreateAI.h"
#include "population/ZombieAI.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"

using namespace zn;
using namespace zn::bench;
using Zarnet::CreateAI;
using Zarnet::GameManager;
using Zarnet::TrafficSpawner;

namespace {

constexpr float kDt = 0.02f;

// What the raw side copies from the game at the start of the measurement.
struct Snapshot {
  struct Body {
    Vec3 at, destination;
    bool collider = false;
    float speed = 2.0f;
  };
  std::vector<Body> bodies;  // the zombies; the player last (no agent)
  Vec3 player{0.0f};
  struct Car {
    Vec3 at;
    Quat rotation;
  };
  std::vector<Car> cars;
};

struct GameFigures {
  double frameMs = 0, physicsMs = 0, logicMs = 0, animationMs = 0, visibilityMs = 0, allocs = 0;
  int alive = 0, cars = 0;
};

std::string TempStore() {
  char path[] = "/tmp/zarnet-bench-traffic-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  return path;
}

// --- (b) raw Bullet and Detour ---

struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
  std::vector<std::vector<btScalar>> meshVerts;
  std::vector<std::vector<int>> meshIdx;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btCapsuleShape> capsule;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<bool> inWorld;
  std::vector<btVector3> glide;  // bodies without a collider move at their agent's speed
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<int> agents;
  std::vector<btTransform> poses;
  int frame = 0;
  // The cars: a chassis box on four ray-cast wheels each.
  std::unique_ptr<btBoxShape> chassisBox;
  std::unique_ptr<btCompoundShape> chassis;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRigidBody>> carBodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  ~Raw() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : carBodies) world.removeRigidBody(b.get());
    for (size_t i = 0; i < bodies.size(); ++i)
      if (inWorld[i]) world.removeRigidBody(bodies[i].get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);
  }

  static btTransform Pose(const Transform& t, Vec3 center) {
    Quat q = t.rotation();
    Vec3 p = t.TransformPoint(center);
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }

  void AddStatic(btCollisionShape* shape, const btTransform& pose, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(pose);
    o->setActivationState(ISLAND_SLEEPING);
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }

  // Every static collider of the scene, as the shape our layer builds for it.
  void CopyStatics(const Scene& scene) {
    std::vector<Collider*> all;
    scene.FindObjectsOfType(all);
    for (Collider* c : all) {
      if (!c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
      const Transform& t = c->transform();
      Vec3 s = t.lossyScale();
      if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        Vec3 h = b->size() * s * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
      } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
        shapes.push_back(std::make_unique<btSphereShape>(sp->radius() * std::max(s.x, std::max(s.y, s.z))));
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        shapes.push_back(std::make_unique<btCapsuleShape>(cap->radius(), std::max(0.0f, cap->height() - 2 * cap->radius())));
      } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
        if (m->indices().size() < 3) continue;
        meshVerts.emplace_back();
        for (Vec3 v : m->vertices()) {
          v *= s;
          meshVerts.back().insert(meshVerts.back().end(), {v.x, v.y, v.z});
        }
        meshIdx.emplace_back(m->indices().begin(), m->indices().end());
        btIndexedMesh im;
        im.m_numTriangles = static_cast<int>(meshIdx.back().size() / 3);
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(meshIdx.back().data());
        im.m_triangleIndexStride = 3 * sizeof(int);
        im.m_numVertices = static_cast<int>(m->vertices().size());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(meshVerts.back().data());
        im.m_vertexStride = 3 * sizeof(btScalar);
        meshes.push_back(std::make_unique<btTriangleIndexVertexArray>());
        meshes.back()->addIndexedMesh(im);
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true));
        AddStatic(shapes.back().get(), Pose(t, Vec3(0.0f)), false);
        continue;
      } else {
        continue;
      }
      AddStatic(shapes.back().get(), Pose(t, c->center()), c->isTrigger());
    }
  }

  Raw(const Scene& scene, const Snapshot& snap, NavMesh& nav) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    CopyStatics(scene);
    capsule = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
    const size_t n = snap.bodies.size();
    for (size_t i = 0; i <= n; ++i) {
      Vec3 at = i < n ? snap.bodies[i].at : snap.player;
      btVector3 inertia;
      capsule->calculateLocalInertia(60.0f, inertia);
      auto b = std::make_unique<btRigidBody>(60.0f, nullptr, capsule.get(), inertia);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y + 0.9f, at.z)));
      b->setAngularFactor(0.0f);
      b->setSleepingThresholds(0.1f, 0.1f);
      bool on = i == n || snap.bodies[i].collider;
      if (on) world.addRigidBody(b.get(), 1 << 9, -1);
      inWorld.push_back(on);
      bodies.push_back(std::move(b));
    }
    glide.assign(n + 1, btVector3(0, 0, 0));
    poses.resize(n + 1);
    AddCars(snap);

    NavMeshImpl& m = nav.impl();
    query = m.query;
    crowd = dtAllocCrowd();
    crowd->init(256, 0.6f, m.mesh);
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 7;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &oa);
    for (size_t i = 0; i < n; ++i) {
      dtCrowdAgentParams p{};
      p.radius = 0.35f;
      p.height = 1.8f;
      p.maxAcceleration = 8.0f;
      p.maxSpeed = snap.bodies[i].speed;
      p.collisionQueryRange = p.radius * 12.0f;
      p.pathOptimizationRange = p.radius * 30.0f;
      p.separationWeight = 2.0f;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                      DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      int idx = crowd->addAgent(&snap.bodies[i].at.x, &p);
      agents.push_back(idx);
      if (idx < 0) continue;
      dtPolyRef ref = 0;
      float pt[3];
      const float ext[3] = {20, 10, 20};
      query->findNearestPoly(&snap.bodies[i].destination.x, ext, crowd->getFilter(0), &ref, pt);
      if (ref) crowd->requestMoveTarget(idx, ref, pt);
    }
  }

  void AddCars(const Snapshot& snap) {
    chassisBox = std::make_unique<btBoxShape>(btVector3(0.9f, 0.45f, 2.1f));
    chassis = std::make_unique<btCompoundShape>();
    chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), chassisBox.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    tuning.m_suspensionStiffness = 25.0f;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_frictionSlip = 2.0f;
    for (const Snapshot::Car& c : snap.cars) {
      btVector3 inertia;
      chassis->calculateLocalInertia(1200.0f, inertia);
      auto b = std::make_unique<btRigidBody>(1200.0f, nullptr, chassis.get(), inertia);
      b->setWorldTransform(btTransform(btQuaternion(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w),
                                       btVector3(c.at.x, c.at.y, c.at.z)));
      b->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(b.get(), 1, -1);
      auto v = std::make_unique<btRaycastVehicle>(tuning, b.get(), raycaster.get());
      v->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const bool front = w < 2;
        btVector3 at((w % 2 == 0) ? 0.8f : -0.8f, -0.3f, front ? 1.3f : -1.3f);
        v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, front);
      }
      world.addVehicle(v.get());
      carBodies.push_back(std::move(b));
      vehicles.push_back(std::move(v));
    }
  }

  void Step() {
    // The cars: throttle and a gentle weave, as a driver's outputs would be.
    for (size_t i = 0; i < vehicles.size(); ++i) {
      btRaycastVehicle& v = *vehicles[i];
      const float steer = 0.2f * std::sin(0.02f * static_cast<float>(frame) + static_cast<float>(i));
      v.setSteeringValue(steer, 0);
      v.setSteeringValue(steer, 1);
      const bool fast = v.getCurrentSpeedKmHour() > 40.0f;
      for (int w = 2; w < 4; ++w) v.applyEngineForce(fast ? 0.0f : 1500.0f, w);
    }
    const size_t n = agents.size();
    crowd->update(kDt, nullptr);
    for (size_t i = 0; i < n; ++i) {
      btRigidBody& b = *bodies[i];
      btVector3 v(0, 0, 0);
      if (agents[i] >= 0) {
        const float* d = crowd->getAgent(agents[i])->dvel;
        v = btVector3(d[0], 0, d[2]);
      }
      if (inWorld[i]) {
        b.setLinearVelocity(btVector3(v.x(), b.getLinearVelocity().y(), v.z()));
        b.activate(true);
      } else {
        glide[i] = v;
      }
    }
    world.stepSimulation(kDt, 0, kDt);
    for (size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody& b = *bodies[i];
      if (!inWorld[i]) b.getWorldTransform().setOrigin(b.getWorldTransform().getOrigin() + glide[i] * kDt);
      poses[i] = b.getWorldTransform();
      // The ground under each character.
      btVector3 from = poses[i].getOrigin(), to = from - btVector3(0, 1.5f, 0);
      btCollisionWorld::ClosestRayResultCallback ground(from, to);
      ground.m_collisionFilterGroup = 1;
      ground.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
      world.rayTest(from, to, ground);
    }
    // The crowd follows the bodies, as our agents follow their objects.
    for (size_t i = 0; i < n; ++i) {
      if (agents[i] < 0) continue;
      dtCrowdAgent* ag = crowd->getEditableAgent(agents[i]);
      const btVector3& o = poses[i].getOrigin();
      float p[3] = {o.x(), o.y() - 0.9f, o.z()};
      ag->corridor.movePosition(p, query, crowd->getFilter(0));
      dtVcopy(ag->npos, ag->corridor.getPos());
    }
    // One sight ray per zombie per second, spread over the frames.
    const btVector3 eye = poses[n].getOrigin();
    for (size_t i = static_cast<size_t>(frame % 50); i < n; i += 50) {
      btVector3 from = poses[i].getOrigin() + btVector3(0, 0.6f, 0);
      btVector3 to = from + (eye - from).normalized() * 25.0f;
      btCollisionWorld::ClosestRayResultCallback sight(from, to);
      sight.m_collisionFilterGroup = 1;
      sight.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
      world.rayTest(from, to, sight);
    }
    ++frame;
  }
};

// --- (a) the game ---

struct Game {
  std::unique_ptr<Runtime> runtime;
  GameManager* gm = nullptr;
  CreateAI* spawner = nullptr;

  TrafficSpawner* traffic = nullptr;
  int wanted = 0;

  Game(int n, int cars) : wanted(cars) {
    RuntimeDef def;
    def.seed = content::kDefaultCitySeed;
    def.output = RuntimeDef::Output::Headless;
    def.audio = RuntimeDef::Audio::None;
    def.sounds = false;
    def.frameSeconds = kDt;  // one physics step per frame, as the raw side steps
    def.useStore = true;
    def.prefsPath = TempStore();
    SceneRegistry scenes;
    scenes.Add("city", [n](Scene& s) {
      content::CityGameOptions o;
      o.bot = true;
      o.desktop = false;
      o.zombiesPerKind = n / 3 + 16;  // the pool covers the population and a wave's overshoot
      content::BuildCityGame(s, o);
    });
    runtime = std::make_unique<Runtime>(def, std::move(scenes));
    runtime->store()->SetInt("TrP", n);
    runtime->LoadScene("city");
    gm = runtime->scene().Service<GameManager>();
    spawner = runtime->scene().Service<CreateAI>();
    traffic = runtime->scene().Service<TrafficSpawner>();
    if (traffic) {
      // All the cars at once around the player, not only ahead of the view.
      traffic->maxVehicles = cars;
      traffic->spawnMinDistance = 30.0f;
      traffic->spawnMaxDistance = 220.0f;
      traffic->aheadCos = -2.0f;
      traffic->spawnInterval = 0.0f;
    }
  }
  int Cars() const { return traffic ? static_cast<int>(traffic->cars().size()) : 0; }
  ~Game() {
    std::string path = runtime->def().prefsPath;
    runtime.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  }

  // Frames until n zombies are alive (at most `limit` frames), then a short settling time.
  void Populate(int n, int limit) {
    for (int f = 0; f < limit && (gm->currentZombie < n || Cars() < wanted); ++f) runtime->RunFrame();
    for (int f = 0; f < 100; ++f) runtime->RunFrame();
  }

  GameFigures Measure(int frames) {
    std::vector<double> total, physics, logic, animation, visibility, allocs;
    for (int f = 0; f < frames; ++f) {
      uint64_t a0 = AllocCounter::Count();
      runtime->RunFrame();
      allocs.push_back(static_cast<double>(AllocCounter::Count() - a0));
      const auto& ms = runtime->loop().phaseMs();
      double logicMs = ms[FrameLoop::kInput] + ms[FrameLoop::kFrame] + ms[FrameLoop::kCleanup];
      physics.push_back(ms[FrameLoop::kPhysics]);
      logic.push_back(logicMs);
      animation.push_back(ms[FrameLoop::kAnimation]);
      visibility.push_back(ms[FrameLoop::kRender]);
      total.push_back(logicMs + ms[FrameLoop::kPhysics] + ms[FrameLoop::kAnimation]);
    }
    GameFigures g;
    g.frameMs = Median(total);
    g.physicsMs = Median(physics);
    g.logicMs = Median(logic);
    g.animationMs = Median(animation);
    g.visibilityMs = Median(visibility);
    g.allocs = Median(allocs);
    g.alive = gm->currentZombie;
    g.cars = Cars();
    return g;
  }

  Snapshot Take() const {
    Snapshot s;
    if (gm->player) s.player = gm->player->transform().position();
    for (const auto& w : spawner->zombieList) {
      GameObject* z = w.get();
      if (!z) continue;
      Snapshot::Body b;
      b.at = z->transform().position();
      b.destination = s.player;
      if (auto* agent = z->GetComponent<NavAgent>()) {
        b.speed = agent->speed;
        if (!z->GetComponent<Zarnet::ZombieAI>()->target) b.destination = agent->destination();
      }
      if (auto* sm = z->GetComponent<Zarnet::StatesManager>())
        if (Collider* c = sm->controllerCollider.get()) b.collider = c->enabled();
      s.bodies.push_back(b);
    }
    if (traffic)
      for (const auto& w : traffic->cars())
        if (Zarnet::AIVehicle* v = w.get()) s.cars.push_back({v->transform().position(), v->transform().rotation()});
    return s;
  }
};

double RawMs(Raw& raw, int frames) {
  std::vector<double> ms;
  for (int f = 0; f < 20; ++f) raw.Step();
  for (int f = 0; f < frames; ++f) {
    double t0 = Now();
    raw.Step();
    ms.push_back((Now() - t0) * 1000.0);
  }
  return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  bool pin = false;
  for (int i = 1; i < argc; ++i) pin |= std::string(argv[i]) == "--pin";
  if (pin) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  const int frames = args.quick ? 5 : 300;
  const int populate = args.quick ? 300 : 3000;
  const int zombies = 100;
  const std::vector<int> counts = args.quick ? std::vector<int>{10} : std::vector<int>{10, 20, 30, 60};
  Report("traffic_pinned", pin ? 1 : 0, "flag");
  for (int n : counts) {
    Game game(zombies, n);
    game.Populate(zombies, populate);
    GameFigures g = game.Measure(frames);
    const std::string key = "traffic_" + std::to_string(n);
    Report(key + "_cars", g.cars, "count");
    Report(key + "_zombies", g.alive, "count");
    Report(key + "_frame_ms_p50", g.frameMs, "ms");
    if (n != 30 && counts.size() > 1) continue;
    Snapshot snap = game.Take();
    NavMesh* nav = game.runtime->scene().Service<NavMesh>();
    double raw = 0;
    if (nav) {
      Raw r(game.runtime->scene(), snap, *nav);
      raw = RawMs(r, frames);
    }
    Report("traffic_full_frame_ms_p50", g.frameMs, "ms");
    Report("traffic_full_physics_ms_p50", g.physicsMs, "ms");
    Report("traffic_full_logic_ms_p50", g.logicMs, "ms");
    Report("traffic_full_animation_ms_p50", g.animationMs, "ms");
    Report("traffic_full_raw_ms_p50", raw, "ms");
    Report("traffic_full_ratio", raw > 0 ? g.frameMs / raw : 0.0, "x");
    Report("traffic_allocs_per_frame", g.allocs, "count");
  }
  return 0;
}
