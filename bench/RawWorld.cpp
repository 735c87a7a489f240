/*
 * Measures what a city game's bodies cost when bare Bullet and Detour calls move them.
 * TakeSnapshot reads the live game into plain values, and Impl's constructor turns these, with the
 * scene's static colliders, into shapes, bodies, vehicles and crowd agents. Each Step passes
 * velocities from the crowd to the bodies, runs the physics, then hands the resulting positions
 * back to the crowd. Zombies, agents and character bodies share one index, with the player last,
 * and the steps rely on that order. The Bullet world holds raw pointers, so objects are removed
 * from it before their owners free them.
 */
#include "bench/RawWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "bench/BenchUtil.h"
#include "bench/PlainBulletWorld.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"  // the raw side runs Detour on the city's own mesh
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "population/CreateAI.h"
#include "population/ZombieAI.h"

namespace zn::bench {

namespace {

// Shared by the crowd, the physics and the hand-moved characters. The sight rays in Step count 50
// frames as one second, which holds only while this is 0.02.
constexpr float kDt = 0.02f;

btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
// Bullet takes w last, while Quat's own constructor takes it first (the identity is written 1, 0,
// 0, 0), so the members are passed by name.
btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// A solid collider of a body as a part relative to the body's pose; false for meshes.
bool PartOf(const Collider& c, const Transform& body, RawSnapshot::Part& part) {
  const Transform& t = c.transform();
  // Absolute scale, so a mirrored object still gives positive sizes: a box of size 2 under scale
  // -0.5 becomes 1 wide.
  const Vec3 s = glm::abs(t.lossyScale());
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    part.kind = RawSnapshot::Part::Box;
    part.size = b->size() * s;
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    part.kind = RawSnapshot::Part::Sphere;
    part.size = Vec3(sp->radius() * std::max({s.x, s.y, s.z}), 0.0f, 0.0f);
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    part.kind = RawSnapshot::Part::Capsule;
    part.size = Vec3(cap->radius() * std::max(s.x, s.z), cap->height() * s.y, static_cast<float>(cap->direction()));
  } else {
    return false;
  }
  // The centre goes to world space and from there into the body's frame, so colliders on child
  // objects land in the right place. With an unrotated body at x = 10 and a collider centre at x =
  // 11, the part sits at x = 1.
  const Quat inv = glm::inverse(body.rotation());
  part.at = inv * (t.TransformPoint(c.center()) - body.position());
  part.rotation = glm::normalize(inv * t.rotation());
  return true;
}

// Bullet's own vehicle ray caster only counts rigid bodies as ground, and the city's statics are
// plain collision objects: its wheel rays would never meet the road. This one meets anything
// solid, the statics standing on a fixed body for the tyres' friction.
struct GroundRaycaster : btVehicleRaycaster {
  GroundRaycaster(btDynamicsWorld& world) : world(world), fixed(0.0f, nullptr, nullptr) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    world.rayTest(from, to, ray);
    // Null tells the vehicle that this wheel has no ground under it, so the wheel neither carries
    // the car nor drives it during this step.
    if (!ray.hasHit() || !ray.m_collisionObject->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    // A fraction of the ray, not metres: on a 0.65 m ray that meets the road after 0.325 m it is
    // 0.5.
    result.m_distFraction = ray.m_closestHitFraction;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    // The upcast gives null for a plain collision object, which is what AddStatic creates.
    // Returning that null would read as a miss, so the fixed body stands in for it.
    return body ? const_cast<btRigidBody*>(body) : &fixed;
  }
  btDynamicsWorld& world;
  btRigidBody fixed;  // never in the world: zero mass, at rest
};

}  // namespace

// Without a game manager or a player the player position stays at the origin, and AddCharacters
// still builds a capsule there.
RawSnapshot TakeSnapshot(Scene& scene, const std::vector<GameObject*>& cars) {
  RawSnapshot s;
  // Objects the raw world models in a way of its own: cars, the player and zombies. The body loop
  // below skips them so that none is built twice.
  std::unordered_set<const GameObject*> special(cars.begin(), cars.end());
  auto* gm = scene.Service<Zarnet::GameManager>();
  if (gm && gm->player) {
    s.player = gm->player->transform().position();
    special.insert(gm->player.get());
  }
  if (auto* spawner = scene.Service<Zarnet::CreateAI>())
    for (const auto& w : spawner->zombieList) {
      GameObject* z = w.get();
      if (!z) continue;
      special.insert(z);
      RawSnapshot::Character c;
      c.at = z->transform().position();
      c.destination = s.player;
      if (auto* agent = z->GetComponent<NavAgent>()) {
        c.speed = agent->speed;
        // A zombie with a target is sent to the player's position; one without keeps the
        // destination its agent already had.
        if (!z->GetComponent<Zarnet::ZombieAI>()->target) c.destination = agent->destination();
      }
      if (auto* sm = z->GetComponent<Zarnet::StatesManager>())
        if (Collider* col = sm->controllerCollider.get()) {
          c.collider = col->enabled();
          // A controller collider that is not a capsule, or is missing, leaves the default radius
          // of 0.3 and height of 1.8.
          if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
            c.radius = cap->radius();
            c.height = cap->height();
          }
        }
      s.zombies.push_back(c);
    }
  for (GameObject* car : cars)
    s.cars.push_back({car->transform().position(), car->transform().rotation()});
  std::vector<Rigidbody*> rbs;
  scene.FindObjectsOfType(rbs);
  std::vector<Collider*> cols;
  for (Rigidbody* rb : rbs) {
    if (!rb->isActiveAndEnabled()) continue;
    const GameObject* root = &rb->transform().root().gameObject();
    // The root is checked as well as the object itself, so bodies on the child objects of a
    // zombie, the player or a car are skipped too.
    if (special.count(&rb->gameObject()) || special.count(root)) continue;
    RawSnapshot::Body b;
    b.at = rb->transform().position();
    b.rotation = rb->transform().rotation();
    b.mass = rb->mass();
    b.kinematic = rb->isKinematic();
    b.asleep = rb->IsSleeping();
    cols.clear();
    rb->gameObject().GetComponentsInChildren(cols);
    for (Collider* c : cols) {
      // The last test leaves a nested body's colliders to that body; otherwise they would be
      // copied into the parent as well.
      if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody() != rb) continue;
      RawSnapshot::Part part;
      if (PartOf(*c, rb->transform(), part)) b.parts.push_back(part);
    }
    // Bodies with no usable part, such as those with only triggers or meshes, are dropped, so
    // AddProps can rely on at least one part per body.
    if (!b.parts.empty()) s.bodies.push_back(std::move(b));
  }
  return s;
}

// Derives from the plain world so that the world is built before these members and destroyed after
// them. Shapes, mesh arrays and bodies are owned here, since Bullet keeps only pointers to them.
struct RawWorld::Impl : PlainBulletWorld {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
  std::vector<std::vector<btScalar>> meshVerts;
  std::vector<std::vector<int>> meshIdx;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  // The characters: the zombies, then the player (no agent).
  std::vector<std::unique_ptr<btRigidBody>> characters;
  // Same index as characters. False means the body was never added to the world: Step moves it by
  // hand and the destructor must not remove it.
  std::vector<bool> inWorld;
  std::vector<btVector3> glide;  // characters without a collider move at their agent's speed
  std::vector<btTransform> poses;
  std::vector<std::unique_ptr<btRigidBody>> props;
  dtCrowd* crowd = nullptr;
  // Borrowed from the navigation mesh along with the mesh the crowd walks on, so the NavMesh has
  // to outlive this object and the query is not freed here.
  dtNavMeshQuery* query = nullptr;
  // Crowd index of each zombie, or -1 where the crowd took no agent. The -1 entries are kept so
  // that agents[i] and characters[i] mean the same zombie.
  std::vector<int> agents;
  int frame = 0;
  // The cars: a chassis box on four ray-cast wheels each.
  std::unique_ptr<btBoxShape> chassisBox;
  std::unique_ptr<btCompoundShape> chassis;
  std::unique_ptr<GroundRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRigidBody>> carBodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  Impl(const Scene& scene, const RawSnapshot& snap, NavMesh& nav) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounds of active objects only, which is why AddStatic puts its
    // objects to sleep.
    world.setForceUpdateAllAabbs(false);
    broadphase.m_fupdates = 0;  // as ours: no re-sorting passes over the fixed tree
    CopyStatics(scene);
    AddCharacters(snap);
    AddProps(snap);
    AddCars(snap);
    AddCrowd(snap, nav);
  }

  ~Impl() {
    // Vehicles go before the chassis bodies they point to. All of this runs before the members are
    // destroyed, while the world can still reach valid objects.
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : carBodies) world.removeRigidBody(b.get());
    for (auto& b : props) world.removeRigidBody(b.get());
    for (size_t i = 0; i < characters.size(); ++i)
      if (inWorld[i]) world.removeRigidBody(characters[i].get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);
  }

  static btTransform Pose(const Transform& t, Vec3 center) {
    // Carries rotation and position but no scale, so callers have to put the scale into the
    // shape's dimensions or vertices.
    return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(center)));
  }

  void AddStatic(btCollisionShape* shape, const btTransform& pose, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(pose);
    o->setActivationState(ISLAND_SLEEPING);
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The mask is every group but the static one, so two statics never form a pair while bodies of
    // other groups still collide with them.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }

  // Every static collider of the scene, as the shape our layer builds for it.
  void CopyStatics(const Scene& scene) {
    std::vector<Collider*> all;
    scene.FindObjectsOfType(all);
    for (Collider* c : all) {
      // A collider with a rigid body belongs to a moving object and reaches this world through the
      // snapshot instead.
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
        // Fewer than three indices make no triangle, so there is nothing to build a tree from.
        if (m->indices().size() < 3) continue;
        meshVerts.emplace_back();
        for (Vec3 v : m->vertices()) {
          // Scaled here because the pose has no scale to apply later.
          v *= s;
          meshVerts.back().insert(meshVerts.back().end(), {v.x, v.y, v.z});
        }
        meshIdx.emplace_back(m->indices().begin(), m->indices().end());
        btIndexedMesh im;
        im.m_numTriangles = static_cast<int>(meshIdx.back().size() / 3);
        // Bullet reads the index and vertex buffers in place. They stay valid as meshIdx and
        // meshVerts grow, because moving an inner vector keeps its buffer, but the inner vectors
        // must not be resized afterwards.
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(meshIdx.back().data());
        im.m_triangleIndexStride = 3 * sizeof(int);
        im.m_numVertices = static_cast<int>(m->vertices().size());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(meshVerts.back().data());
        im.m_vertexStride = 3 * sizeof(btScalar);
        meshes.push_back(std::make_unique<btTriangleIndexVertexArray>());
        meshes.back()->addIndexedMesh(im);
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true));
        // Mesh vertices are already relative to the object's origin, so the centre is zero. The
        // continue then skips the shared AddStatic call below, which would add the shape a second
        // time.
        AddStatic(shapes.back().get(), Pose(t, Vec3(0.0f)), false);
        continue;
      } else {
        continue;
      }
      AddStatic(shapes.back().get(), Pose(t, c->center()), c->isTrigger());
    }
  }

  btCollisionShape* Capsule(float radius, float height, int axis = 1) {
    // Bullet's capsule height is the cylinder between the caps, while ours is the full height: 1.8
    // with radius 0.3 gives 1.2. At twice the radius or less it is clamped to 0, which is a
    // sphere.
    const float cyl = std::max(0.0f, height - 2.0f * radius);
    if (axis == 0) shapes.push_back(std::make_unique<btCapsuleShapeX>(radius, cyl));
    else if (axis == 2) shapes.push_back(std::make_unique<btCapsuleShapeZ>(radius, cyl));
    else shapes.push_back(std::make_unique<btCapsuleShape>(radius, cyl));
    return shapes.back().get();
  }

  void AddCharacters(const RawSnapshot& snap) {
    const size_t n = snap.zombies.size();
    // One pass more than there are zombies: the last, i == n, is the player.
    for (size_t i = 0; i <= n; ++i) {
      const bool player = i == n;
      const float radius = player ? 0.3f : snap.zombies[i].radius;
      const float height = player ? 1.8f : snap.zombies[i].height;
      const Vec3 at = player ? snap.player : snap.zombies[i].at;
      btCollisionShape* capsule = Capsule(radius, height);
      btVector3 inertia;
      capsule->calculateLocalInertia(60.0f, inertia);
      auto b = std::make_unique<btRigidBody>(60.0f, nullptr, capsule, inertia);
      // The position is at the feet and Bullet wants the centre, hence half the height: 0.9 m up
      // for a 1.8 m capsule.
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y + height * 0.5f, at.z)));
      // No rotation from contacts, so the capsules stay upright.
      b->setAngularFactor(0.0f);
      b->setSleepingThresholds(0.1f, 0.1f);
      const bool on = player || snap.zombies[i].collider;
      if (on) world.addRigidBody(b.get(), 1 << 9, -1);
      inWorld.push_back(on);
      characters.push_back(std::move(b));
    }
    glide.assign(n + 1, btVector3(0, 0, 0));
    poses.resize(n + 1);
  }

  // The game's other bodies with their shapes; kinematic ones as Bullet keeps them (asleep
  // until moved), dynamic ones awake or asleep as they were.
  void AddProps(const RawSnapshot& snap) {
    for (const RawSnapshot::Body& body : snap.bodies) {
      btCollisionShape* shape = nullptr;
      auto compound = std::make_unique<btCompoundShape>();
      for (const RawSnapshot::Part& p : body.parts) {
        if (p.kind == RawSnapshot::Part::Box)
          shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
        else if (p.kind == RawSnapshot::Part::Sphere)
          shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
        else
          Capsule(p.size.x, p.size.y, static_cast<int>(p.size.z));
        // All three branches, Capsule included, push the new shape last, so back() is this part's
        // shape. The compound only points to it; shapes keeps it alive.
        compound->addChildShape(btTransform(Bt(p.rotation), Bt(p.at)), shapes.back().get());
      }
      shape = compound.get();
      shapes.push_back(std::move(compound));
      // Zero mass is how Bullet marks a body that forces do not move, and its inertia stays zero
      // with it.
      const float mass = body.kinematic ? 0.0f : body.mass;
      btVector3 inertia(0, 0, 0);
      if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
      auto b = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
      b->setWorldTransform(btTransform(Bt(body.rotation), Bt(body.at)));
      b->setSleepingThresholds(0.1f, 0.1f);
      if (body.kinematic) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(b.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
      } else {
        world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (body.asleep) b->setActivationState(ISLAND_SLEEPING);
      }
      props.push_back(std::move(b));
    }
  }

  void AddCars(const RawSnapshot& snap) {
    if (snap.cars.empty()) return;
    chassisBox = std::make_unique<btBoxShape>(btVector3(0.9f, 0.45f, 2.1f));
    chassis = std::make_unique<btCompoundShape>();
    // Lifting the box 0.3 m above the body's origin keeps the centre of mass low in the car. The
    // box's underside is then at 0.3 - 0.45 = -0.15 m, above the wheel mounts at -0.3 m, so the
    // wheel rays start outside the chassis.
    chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), chassisBox.get());
    raycaster = std::make_unique<GroundRaycaster>(world);
    tuning.m_suspensionStiffness = 25.0f;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_frictionSlip = 2.0f;
    for (const RawSnapshot::Car& c : snap.cars) {
      btVector3 inertia;
      chassis->calculateLocalInertia(1200.0f, inertia);
      auto b = std::make_unique<btRigidBody>(1200.0f, nullptr, chassis.get(), inertia);
      b->setWorldTransform(btTransform(Bt(c.rotation), Bt(c.at)));
      // A car that fell asleep would stop answering its engine force.
      b->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(b.get(), 1, -1);
      auto v = std::make_unique<btRaycastVehicle>(tuning, b.get(), raycaster.get());
      v->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const bool front = w < 2;
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair, with even numbers at +x. Step
        // steers the first pair and drives the second by these numbers.
        btVector3 at((w % 2 == 0) ? 0.8f : -0.8f, -0.3f, front ? 1.3f : -1.3f);
        // Rest length 0.3 and wheel radius 0.35 make each wheel ray 0.65 m long.
        v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, front);
      }
      world.addVehicle(v.get());
      carBodies.push_back(std::move(b));
      vehicles.push_back(std::move(v));
    }
  }

  void AddCrowd(const RawSnapshot& snap, NavMesh& nav) {
    NavMeshImpl& m = nav.impl();
    query = m.query;
    crowd = dtAllocCrowd();
    crowd->init(256, 0.6f, m.mesh);
    // The crowd hands out its settings as const, so slot 0 is copied, changed and written back.
    // The agents below use this slot because their zeroed parameters select type 0.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 7;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &oa);
    for (const RawSnapshot::Character& z : snap.zombies) {
      dtCrowdAgentParams p{};
      p.radius = 0.35f;
      p.height = 1.8f;
      p.maxAcceleration = 8.0f;
      p.maxSpeed = z.speed;
      // Ranges follow from the radius: 0.35 × 12 = 4.2 m for neighbours and, on the next line,
      // 0.35 × 30 = 10.5 m for path shortcuts.
      p.collisionQueryRange = p.radius * 12.0f;
      p.pathOptimizationRange = p.radius * 30.0f;
      p.separationWeight = 2.0f;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                      DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      // Gives -1 once the 256 places are taken; such a zombie gets zero velocity in Step. The
      // position is passed as three consecutive floats starting at x.
      int idx = crowd->addAgent(&z.at.x, &p);
      agents.push_back(idx);
      if (idx < 0) continue;
      dtPolyRef ref = 0;
      float pt[3];
      // Half sizes: the search covers 20 m to each side and 10 m up and down. If no polygon is
      // found, ref stays 0 and the agent gets no target.
      const float ext[3] = {20, 10, 20};
      query->findNearestPoly(&z.destination.x, ext, crowd->getFilter(0), &ref, pt);
      if (ref) crowd->requestMoveTarget(idx, ref, pt);
    }
  }

  void Step() {
    // The cars: throttle and a gentle weave, as a driver's outputs would be.
    for (size_t i = 0; i < vehicles.size(); ++i) {
      btRaycastVehicle& v = *vehicles[i];
      // A sine of at most 0.2 rad, shifted by the car's index so the cars do not steer in step.
      // One swing takes 2π / 0.02, about 314 frames or 6.3 s.
      const float steer = 0.2f * std::sin(0.02f * static_cast<float>(frame) + static_cast<float>(i));
      v.setSteeringValue(steer, 0);
      v.setSteeringValue(steer, 1);
      // Throttle is cut above 40 km/h, which holds the cars near that speed.
      const bool fast = v.getCurrentSpeedKmHour() > 40.0f;
      for (int w = 2; w < 4; ++w) v.applyEngineForce(fast ? 0.0f : 1500.0f, w);
    }
    const size_t n = agents.size();
    crowd->update(kDt, nullptr);
    for (size_t i = 0; i < n; ++i) {
      btRigidBody& b = *characters[i];
      btVector3 v(0, 0, 0);
      if (agents[i] >= 0) {
        // The velocity the crowd has just worked out for this frame, so it is read after update
        // and before the physics step.
        const float* d = crowd->getAgent(agents[i])->dvel;
        v = btVector3(d[0], 0, d[2]);
      }
      if (inWorld[i]) {
        // The vertical speed is the body's own, so gravity keeps acting. Setting a velocity does
        // not wake a sleeping body, hence the activate call.
        b.setLinearVelocity(btVector3(v.x(), b.getLinearVelocity().y(), v.z()));
        b.activate(true);
      } else {
        glide[i] = v;
      }
    }
    // With zero substeps allowed Bullet takes exactly one step of the given length, with no time
    // carried over between calls.
    world.stepSimulation(kDt, 0, kDt);
    for (size_t i = 0; i < characters.size(); ++i) {
      btRigidBody& b = *characters[i];
      // Outside the world nothing integrates the body: at 2 m/s it moves 0.04 m per step.
      if (!inWorld[i]) b.getWorldTransform().setOrigin(b.getWorldTransform().getOrigin() + glide[i] * kDt);
      poses[i] = b.getWorldTransform();
      // The ground under each character.
      btVector3 from = poses[i].getOrigin(), to = from - btVector3(0, 1.5f, 0);
      btCollisionWorld::ClosestRayResultCallback ground(from, to);
      ground.m_collisionFilterGroup = 1;
      // Statics only, so the ray does not hit the capsule it starts in.
      ground.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
      world.rayTest(from, to, ground);
    }
    // The crowd follows the bodies, as our agents follow their objects.
    for (size_t i = 0; i < n; ++i) {
      if (agents[i] < 0) continue;
      dtCrowdAgent* ag = crowd->getEditableAgent(agents[i]);
      const btVector3& o = poses[i].getOrigin();
      float p[3] = {o.x(), o.y() - 0.9f, o.z()};
      // Takes 0.9 m off the centre to get back to the feet, then walks the corridor there along
      // the mesh. Copying the corridor's position makes the next update start from where physics
      // left the body, not from the crowd's own estimate.
      ag->corridor.movePosition(p, query, crowd->getFilter(0));
      dtVcopy(ag->npos, ag->corridor.getPos());
    }
    // One sight ray per zombie per second, spread over the frames.
    const btVector3 eye = poses[n].getOrigin();
    // Every 50th zombie, starting one later each frame. With 120 zombies frame 0 tests 0, 50 and
    // 100, frame 20 tests 20 and 70, and after 50 frames each has been tested once.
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

RawWorld::RawWorld(const Scene& scene, const RawSnapshot& snap, NavMesh& nav)
    : impl_(std::make_unique<Impl>(scene, snap, nav)) {}
// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
RawWorld::~RawWorld() = default;

void RawWorld::Step() { impl_->Step(); }

// Continues from the world's current state rather than a fresh one, so earlier Step calls affect
// the result. With zero frames it still takes the settling steps and returns 0.
double RawWorld::MedianStepMs(int frames) {
  std::vector<double> ms;
  for (int f = 0; f < 20; ++f) Step();
  for (int f = 0; f < frames; ++f) {
    double t0 = Now();
    Step();
    ms.push_back((Now() - t0) * 1000.0);
  }
  return Median(ms);
}

}  // namespace zn::bench
