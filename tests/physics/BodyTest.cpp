#include <cmath>

#include "engine/core/Log.h"
#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    Vec3 value;
    int steps;
    float wantVz;
  };
  // A 4 kg body without gravity.
  const Case cases[] = {
      {ForceMode::Force, Vec3(0, 0, 8), 1, 8.0f / 4.0f * 0.02f},
      {ForceMode::Acceleration, Vec3(0, 0, 8), 1, 8.0f * 0.02f},
      {ForceMode::Impulse, Vec3(0, 0, 8), 0, 2.0f},
      {ForceMode::VelocityChange, Vec3(0, 0, 8), 0, 8.0f},
  };
  for (const Case& c : cases) {
    GameObject* b = Ball(Vec3(0.0f, 10.0f, 0.0f), 0.5f, 4.0f);
    auto* rb = b->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    rb->AddForce(c.value, c.mode);
    Steps(c.steps);
    EXPECT_NEAR(rb->velocity().z, c.wantVz, 1e-4f) << static_cast<int>(c.mode);
    scene.Remove(b);
    Steps(1);
  }
}

TEST_F(BodyTest, NonFiniteInputIsRefusedOnceAndTheBodyKeepsItsState) {
  Ground();
  GameObject* b = Ball(Vec3(0.0f, 0.5f, 0.0f));
  b->SetName("Crate7");
  auto* rb = b->GetComponent<Rigidbody>();
  Steps(50);
  Vec3 rest = b->transform().position();
  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    rb->SetVelocity(Vec3(NAN, 0.0f, 0.0f));
    rb->AddForce(Vec3(0.0f, INFINITY, 0.0f));
    rb->AddTorque(Vec3(0.0f, 0.0f, -INFINITY));
    rb->MovePosition(Vec3(NAN));
    Steps(1);
  }
  EXPECT_EQ(log.Count("Crate7"), 1) << "one line naming the object";
  b->transform().SetPosition(Vec3(INFINITY, 0.0f, 0.0f));  // game code moving it to nowhere
  Steps(5);
  EXPECT_TRUE(IsFinite(b->transform().position()));
  EXPECT_LT(glm::length(b->transform().position() - rest), 0.01f);
  EXPECT_TRUE(IsFinite(rb->velocity()));
  // A valid value afterwards is taken again.
  rb->SetVelocity(Vec3(0.0f, 3.0f, 0.0f));
  Steps(1);
  EXPECT_GT(b->transform().position().y, rest.y);
}

TEST_F(BodyTest, FallingBelowTheWorldIsReportedOnceAndStopped) {
  GameObject* b = Ball(Vec3(0.0f, -90.0f, 0.0f));
  b->SetName("Lost");
  auto* rb = b->GetComponent<Rigidbody>();
  LogCapture log;
  Steps(200);
  EXPECT_EQ(log.Count("Lost"), 1);
  EXPECT_TRUE(rb->fellOutOfWorld());
  float y = b->transform().position().y;
  EXPECT_GT(y, -110.0f);
  Steps(50);
  EXPECT_EQ(b->transform().position().y, y);  // not simulated any more
  // Put back by game code: simulated again.
  b->transform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
  Steps(10);
  EXPECT_FALSE(rb->fellOutOfWorld());
  EXPECT_LT(b->transform().position().y, 10.0f);
}

TEST_F(BodyTest, ChildCollidersFormOneBodyAboutTheirCentreOfMass) {
  Ground();
  // A dumbbell: two spheres on child objects of one body, dropped tilted.
  GameObject* root = scene.CreateObject("Dumbbell");
  root->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  root->transform().SetRotation(Euler(0.0f, 0.0f, 30.0f));
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = scene.CreateObject("End", &root->transform());
    end->transform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
    end->AddComponent<SphereCollider>(0.3f);
  }
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(10.0f);
  EXPECT_EQ(world->bodyCount(), 1);
  Steps(300);
  // Both ends rest on the floor and the bar lies level between them.
  for (Transform* end : root->transform().children()) EXPECT_NEAR(end->position().y, 0.3f, 0.02f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, 0.3f, 0.02f);
  ColliderBounds bounds = root->transform().GetChild(0)->gameObject().GetComponent<SphereCollider>()->bounds();
  EXPECT_NEAR(bounds.extents.x, 0.3f, 0.01f);
  EXPECT_NEAR(bounds.center.y, 0.3f, 0.02f);
}

TEST_F(BodyTest, KinematicBodiesPushAndCanBecomeDynamic) {
  Ground();
  GameObject* pusher = StaticBox("Pusher", Vec3(-3.0f, 0.5f, 0.0f), Vec3(1.0f, 1.0f, 1.0f));
  auto* prb = pusher->AddComponent<Rigidbody>();
  prb->SetKinematic(true);
  GameObject* ball = Ball(Vec3(0.0f, 0.5f, 0.0f), 0.5f, 1.0f);
  Steps(10);
  for (int i = 0; i < 100; ++i) {
    prb->MovePosition(pusher->transform().position() + Vec3(0.04f, 0.0f, 0.0f));  // 2 m/s
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-3f);  // gravity does not move it
  EXPECT_GT(ball->transform().position().x, 1.5f);             // pushed ahead of it
  // Switched to dynamic it falls onto the floor like anything else.
  pusher->transform().SetPosition(Vec3(-5.0f, 4.0f, 0.0f));
  prb->SetKinematic(false);
  Steps(150);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.03f);
}

// A kinematic body left where it is stops costing the step, but stays solid: a ball dropped
// onto a platform that has stood still for a while lands on it, and once the ball has gone to
// sleep there, lowering the platform wakes it and it rides down (the platform top goes from
// 2 m to 1 m, so the ball's centre from 2.5 m to 1.5 m; asleep it would hover at 2.5 m).
TEST_F(BodyTest, AStillKinematicBodyStaysSolidAndWakesWhatRestsOnItWhenMoved) {
  Ground();
  GameObject* platform = StaticBox("Platform", Vec3(0.0f, 1.75f, 0.0f), Vec3(4.0f, 0.5f, 4.0f));
  auto* prb = platform->AddComponent<Rigidbody>();
  prb->SetKinematic(true);
  Steps(20);
  GameObject* ball = Ball(Vec3(0.0f, 4.0f, 0.0f), 0.5f, 1.0f);
  auto* brb = ball->GetComponent<Rigidbody>();
  Steps(300);
  EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.03f) << "fell through the still platform";
  ASSERT_TRUE(brb->IsSleeping());
  for (int i = 0; i < 50; ++i) {
    prb->MovePosition(platform->transform().position() - Vec3(0.0f, 0.02f, 0.0f));  // 1 m/s down
    Steps(1);
  }
  Steps(50);
  EXPECT_NEAR(platform->transform().position().y, 0.75f, 1e-3f);
  EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.03f) << "left asleep in the air";
}

// A kinematic body left still drops out of the step's passes; whatever game code then does to
// it still reaches the simulation. A 4 m x 1 m platform (top at y = 1) at rest, then changed
// one way per case: a ray straight down must meet its top where it now is, and miss it where
// it no longer is (the floor's top is at y = 0).
TEST_F(BodyTest, WhatGameCodeDoesToAKinematicBodyAtRestReachesTheSimulation) {
  struct Case {
    const char* name;
    void (*change)(Runtime& rt, GameObject& holder, GameObject& platform);
    Vec3 now, gone;  // where a ray down meets the platform now, and where it no longer does
    LayerMask mask = kAllLayers;
  };
  const Case cases[] = {
      {"moved by its transform",
       [](Runtime&, GameObject&, GameObject& p) { p.transform().SetPosition(Vec3(10.0f, 0.75f, 0.0f)); },
       Vec3(10.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)},
      {"moved, at rest again, moved again",
       [](Runtime& rt, GameObject&, GameObject& p) {
         p.transform().SetPosition(Vec3(10.0f, 0.75f, 0.0f));
         for (int i = 0; i < 20; ++i) rt.loop().RunFrame();
         p.transform().SetPosition(Vec3(20.0f, 0.75f, 0.0f));
       },
       Vec3(20.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f)},
      {"moved with its parent",
       [](Runtime&, GameObject& h, GameObject&) { h.transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f)); },
       Vec3(0.0f, 0.0f, 10.0f), Vec3(0.0f, 0.0f, 0.0f)},
      {"turned by its transform",
       [](Runtime&, GameObject&, GameObject& p) { p.transform().SetRotation(Euler(0.0f, 90.0f, 0.0f)); },
       Vec3(0.0f, 0.0f, 1.5f), Vec3(1.5f, 0.0f, 0.0f)},
      {"moved through its body",
       [](Runtime&, GameObject&, GameObject& p) {
         p.GetComponent<Rigidbody>()->MovePosition(Vec3(-10.0f, 0.75f, 0.0f));
       },
       Vec3(-10.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)},
      {"put on a layer the ray leaves out",
       [](Runtime&, GameObject&, GameObject& p) { p.SetLayer(8); },
       Vec3(100.0f, 0.0f, 100.0f), Vec3(0.0f, 0.0f, 0.0f), ~LayerBit(8)},
  };
  for (const Case& c : cases) {
    auto rt = testing::MakePhysicsRuntime();
    Scene& s = rt->scene();
    PhysicsWorld& w = *rt->physics();
    GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>(Vec3(400.0f, 1.0f, 400.0f));
    GameObject* holder = s.CreateObject("Holder");
    GameObject* platform = s.CreateObject("Platform");
    platform->transform().SetParent(&holder->transform());
    platform->transform().SetPosition(Vec3(0.0f, 0.75f, 0.0f));
    platform->AddComponent<BoxCollider>(Vec3(4.0f, 0.5f, 1.0f));
    platform->AddComponent<Rigidbody>()->SetKinematic(true);
    for (int i = 0; i < 20; ++i) rt->loop().RunFrame();  // long at rest
    c.change(*rt, *holder, *platform);
    rt->loop().RunFrame();
    auto topAt = [&](Vec3 at) {
      RaycastHit hit;
      if (!w.Raycast(at + Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f, hit, c.mask)) return -1.0f;
      return hit.point.y;
    };
    if (c.mask == kAllLayers) {  // (a ray that leaves its layer out meets it nowhere)
      EXPECT_NEAR(topAt(c.now), 1.0f, 1e-3f) << c.name;
    }
    EXPECT_NEAR(topAt(c.gone), 0.0f, 1e-3f) << c.name;
  }
}

// Two worlds at once (two runtimes), each with a kinematic platform at rest: a world waking its
// bodies (one joins it) must not hide from the other a platform moved there.
TEST_F(BodyTest, APlatformAtRestFollowsItsTransformWithAnotherWorldAtWork) {
  auto makeWorld = [](std::unique_ptr<Runtime>& rt) {
    rt = testing::MakePhysicsRuntime();
    Scene& s = rt->scene();
    GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>(Vec3(400.0f, 1.0f, 400.0f));
    GameObject* platform = s.CreateObject("Platform");
    platform->transform().SetPosition(Vec3(0.0f, 0.75f, 0.0f));
    platform->AddComponent<BoxCollider>(Vec3(4.0f, 0.5f, 1.0f));
    platform->AddComponent<Rigidbody>()->SetKinematic(true);
    return platform;
  };
  std::unique_ptr<Runtime> a, b;
  makeWorld(a);
  GameObject* pb = makeWorld(b);
  for (int i = 0; i < 20; ++i) {
    a->loop().RunFrame();
    b->loop().RunFrame();
  }
  // A body joins the first world, which wakes its own.
  GameObject* ball = a->scene().CreateObject("Ball");
  ball->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  ball->AddComponent<SphereCollider>(0.5f);
  ball->AddComponent<Rigidbody>();
  a->loop().RunFrame();
  b->loop().RunFrame();
  pb->transform().SetPosition(Vec3(10.0f, 0.75f, 0.0f));
  b->loop().RunFrame();
  RaycastHit hit;
  ASSERT_TRUE(b->physics()->Raycast(Vec3(10.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "the platform is not where its transform is";
}

// Bodies resting against each other share an island: a row of three crates gone to sleep on
// the floor, pushed at one end for 2 m, moves as one and the far crate goes along.
TEST_F(BodyTest, APushThroughARowOfSleepingCratesReachesTheFarOne) {
  Ground();
  GameObject* crates[3];
  for (int i = 0; i < 3; ++i) {
    crates[i] = StaticBox("Crate", Vec3(1.0f * static_cast<float>(i), 0.5f, 0.0f), Vec3(1.0f));
    crates[i]->AddComponent<Rigidbody>()->SetMass(10.0f);
  }
  Steps(300);
  for (GameObject* c : crates) ASSERT_TRUE(c->GetComponent<Rigidbody>()->IsSleeping());
  GameObject* pusher = StaticBox("Pusher", Vec3(-1.5f, 0.5f, 0.0f), Vec3(1.0f, 0.8f, 1.0f));
  auto* prb = pusher->AddComponent<Rigidbody>();
  prb->SetKinematic(true);
  Steps(5);
  for (int i = 0; i < 100; ++i) {
    prb->MovePosition(pusher->transform().position() + Vec3(0.02f, 0.0f, 0.0f));  // 1 m/s
    Steps(1);
  }
  EXPECT_GT(crates[2]->transform().position().x, 3.5f) << "the far crate stayed asleep";
}

TEST_F(BodyTest, FrozenRotationAndAngularDragKeepACharacterUpright) {
  Ground();
  GameObject* ch = scene.CreateObject("Character");
  ch->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  ch->AddComponent<CapsuleCollider>(0.3f, 1.8f);
  auto* rb = ch->AddComponent<Rigidbody>();
  rb->SetMass(70.0f);
  rb->SetAngularDrag(999.0f);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  StaticBox("Step", Vec3(0.0f, 0.1f, 2.0f), Vec3(4.0f, 0.2f, 0.5f));  // trips the feet
  for (int i = 0; i < 100; ++i) {
    rb->SetVelocity(Vec3(0.0f, rb->velocity().y, 3.0f));
    rb->AddForceAtPosition(Vec3(200.0f, 0.0f, 0.0f), ch->transform().position() + Vec3(0, 0.8f, 0));
    Steps(1);
  }
  EXPECT_LT(Angle(ch->transform().up(), kUp), 0.01f);
  EXPECT_LT(glm::length(rb->angularVelocity()), 1e-4f);
  EXPECT_GT(ch->transform().position().z, 1.0f);  // walked up against the step
}

TEST_F(BodyTest, SameInputsGiveTheSameWorld) {
  auto run = [](uint64_t& hash) {
    auto rt = testing::MakePhysicsRuntime();
    Scene& s = rt->scene();
    GameObject* g = s.CreateObject("Ground");
    g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    g->AddComponent<BoxCollider>(Vec3(100.0f, 1.0f, 100.0f));
    for (int i = 0; i < 30; ++i) {
      std::string name = "B";
      name += std::to_string(i);  // (GCC 12 at -O3 warns falsely on "B" + to_string)
      GameObject* b = s.CreateObject(name);
      b->transform().SetPosition(Vec3((i % 5) * 0.3f, 1.0f + i * 0.7f, (i % 3) * 0.2f));
      b->transform().SetRotation(Euler(i * 7.0f, i * 13.0f, 0.0f));
      b->AddComponent<BoxCollider>(Vec3(0.6f));
      b->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 200; ++i) rt->RunFrame();
    hash = s.StateHash();
  };
  uint64_t a = 0, b = 0;
  run(a);
  run(b);
  EXPECT_EQ(a, b);
}

// Objects under a simulated body, read every frame before the step (so their world poses
// are cached), follow the pose the step wrote to the body: a tumbling body carries a child
// one metre out and a turned grandchild one metre beyond it; expected from the body's pose.
TEST_F(BodyTest, ObjectsUnderABodyFollowThePoseTheStepWrote) {
  Ground();
  GameObject* root = scene.CreateObject("Tumbler");
  root->transform().SetPosition(Vec3(0.0f, 4.0f, 0.0f));
  root->AddComponent<SphereCollider>(0.5f);
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(2.0f);
  rb->SetAngularVelocity(Vec3(1.0f, 3.0f, 0.5f));
  rb->SetVelocity(Vec3(2.0f, 0.0f, 0.0f));
  Transform& arm = scene.CreateObject("Arm", &root->transform())->transform();
  arm.SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  arm.SetLocalRotation(Euler(0.0f, 90.0f, 0.0f));
  Transform& hand = scene.CreateObject("Hand", &arm)->transform();
  hand.SetLocalPosition(Vec3(0.0f, 0.0f, 1.0f));  // along the arm's turned forward: +x of the body
  for (int f = 0; f < 60; ++f) {
    (void)hand.position();
    (void)arm.rotation();
    const Vec3 before = root->transform().position();
    Steps(1);
    const Vec3 p = root->transform().position();
    const Quat q = root->transform().rotation();
    if (f < 20) {
      ASSERT_GT(glm::length(p - before), 1e-4f) << "frame " << f << ": the body moves";
    }
    EXPECT_LT(glm::length(arm.position() - (p + q * Vec3(1, 0, 0))), 1e-4f) << "frame " << f;
    EXPECT_LT(glm::length(hand.position() - (p + q * Vec3(2, 0, 0))), 1e-4f) << "frame " << f;
    EXPECT_LT(glm::length(hand.forward() - q * Vec3(1, 0, 0)), 1e-4f) << "frame " << f;
  }
}

// A static collider several levels under a plain object moves in the world when an
// ancestor moves, also after many steps of nothing moving, and a ray finds it there; one
// put on another layer leaves the rays that skip that layer.
TEST_F(BodyTest, StaticCollidersMoveWithTheirAncestors) {
  GameObject* block = scene.CreateObject("Block");
  GameObject* floor = scene.CreateObject("Floor", &block->transform());
  GameObject* wall = StaticBox("Wall", Vec3(0.0f), Vec3(1.0f, 4.0f, 1.0f));
  wall->transform().SetParent(&floor->transform(), false);
  GameObject* ball = Ball(Vec3(50.0f, 10.0f, 50.0f));  // something simulated meanwhile
  (void)ball;
  const struct {
    Transform* moved;
    Vec3 to;
    Vec3 wallAt;
  } rows[] = {{nullptr, {}, {0, 0, 0}},
              {&block->transform(), {10, 0, 0}, {10, 0, 0}},
              {&floor->transform(), {0, 0, 5}, {10, 0, 5}},
              {&wall->transform(), {-3, 0, 0}, {7, 0, 5}},
              {&block->transform(), {0, 0, 0}, {-3, 0, 5}}};
  for (const auto& r : rows) {
    Steps(30);
    if (r.moved) r.moved->SetLocalPosition(r.to);
    Steps(1);
    RaycastHit hit;
    const Vec3 from = r.wallAt + Vec3(0.0f, 1.0f, -10.0f);
    ASSERT_TRUE(world->Raycast(from, Vec3(0, 0, 1), 20.0f, hit)) << "wall at " << r.wallAt.x << "," << r.wallAt.z;
    EXPECT_EQ(hit.object, wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  }
  Steps(30);
  wall->SetLayer(3);  // now out of the ray's mask
  Steps(1);
  RaycastHit hit;
  EXPECT_FALSE(world->Raycast(Vec3(-3.0f, 1.0f, -5.0f), Vec3(0, 0, 1), 20.0f, hit, ~LayerBit(3)));
}

}  // namespace
}  // namespace zn::testing
