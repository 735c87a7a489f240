/*
 * Checks which contact and trigger callbacks the physics world sends, in what order, and what they
 * carry. Recorder components on the objects write into one log owned by the test, which steps the
 * world and then counts lines or compares their positions. A second component removes objects from
 * inside its handlers, to show that the world copes with that in the middle of a step. The layer
 * test needs no callbacks: it reads resting heights and ray hits. Speeds turn into distances
 * through the 0.02 s step, so 5 m/s is 0.1 m a step.
 */
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

/// Writes every contact and trigger callback it gets as a line.
class Recorder : public Component {
 public:
  // Not owned, and used by the handlers without a null check: set it before the next step.
  // Recorders sharing one log make the order across objects comparable.
  std::vector<std::string>* log = nullptr;
  // This and the next two fields are written only when a contact begins, so later stay and exit
  // calls leave the impact values intact.
  Vec3 lastVelocity{0.0f};
  Vec3 lastRelative{0.0f};
  int contactCount = 0;
  // The receiver comes first: "Zone<Ball" means Zone was told about Ball. One pair therefore gives
  // two different lines when both sides listen.
  std::string Name(const GameObject& o) const { return gameObject().name() + "<" + o.name(); }
  void OnContactEnter(const Collision& c) override {
    log->push_back("contact-enter " + Name(*c.gameObject));
    lastVelocity = c.velocity;
    lastRelative = c.relativeVelocity;
    contactCount = c.contactCount;
  }
  void OnContactStay(const Collision& c) override { log->push_back("contact-stay " + Name(*c.gameObject)); }
  void OnContactExit(const Collision& c) override { log->push_back("contact-exit " + Name(*c.gameObject)); }
  void OnTriggerEnter(Collider& c) override { log->push_back("trigger-enter " + Name(c.gameObject())); }
  void OnTriggerStay(Collider& c) override { log->push_back("trigger-stay " + Name(c.gameObject())); }
  void OnTriggerExit(Collider& c) override { log->push_back("trigger-exit " + Name(c.gameObject())); }
};

// Matches whole lines, so the two directions of a pair are counted apart.
int Count(const std::vector<std::string>& log, const std::string& line) {
  int n = 0;
  for (auto& l : log) n += l == line;
  return n;
}

// Gives the first match, or -1 if there is none. Since -1 is below any real index, an order check
// alone would accept a missing first line; check the counts as well.
int IndexOf(const std::vector<std::string>& log, const std::string& line) {
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i] == line) return static_cast<int>(i);
  return -1;
}

using EventTest = PhysicsTest;

TEST_F(EventTest, TriggerEnterStayExitOnceEachInOrderAndNeverPushes) {
  std::vector<std::string> log;
  GameObject* zone = StaticBox("Zone", Vec3(0.0f, 0.0f, 5.0f), Vec3(2.0f, 2.0f, 2.0f));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  zone->AddComponent<Recorder>()->log = &log;
  GameObject* ball = Ball(Vec3(0.0f, 0.0f, 0.0f));
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
  ball->AddComponent<Recorder>()->log = &log;
  // The zone spans z 4 to 6, and the ball's 0.5 m radius widens the overlap by that much at both
  // ends.
  Steps(100);  // 10 m: in at z≈3.5, out at z≈6.5
  EXPECT_EQ(Count(log, "trigger-enter Zone<Ball"), 1);
  EXPECT_EQ(Count(log, "trigger-enter Ball<Zone"), 1);
  EXPECT_EQ(Count(log, "trigger-exit Zone<Ball"), 1);
  EXPECT_EQ(Count(log, "trigger-exit Ball<Zone"), 1);
  int stays = Count(log, "trigger-stay Zone<Ball");
  EXPECT_GE(stays, 10);  // 3 m at 5 m/s is about 30 steps
  EXPECT_LE(stays, 40);
  int enter = IndexOf(log, "trigger-enter Zone<Ball");
  int stay = IndexOf(log, "trigger-stay Zone<Ball");
  int exit = IndexOf(log, "trigger-exit Zone<Ball");
  EXPECT_LT(enter, stay);
  EXPECT_LT(stay, exit);
  // A trigger pair must not be reported as a contact as well.
  EXPECT_EQ(Count(log, "contact-enter Ball<Zone"), 0);
  // A trigger does not push: the ball went through at full speed.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().z, 5.0f, 1e-3f);
  EXPECT_GT(ball->transform().position().z, 9.0f);
}

TEST_F(EventTest, ContactHandlerSeesTheOtherBodysImpactVelocity) {
  std::vector<std::string> log;
  GameObject* wall = StaticBox("Wall", Vec3(0.0f, 0.0f, 3.0f), Vec3(4.0f, 4.0f, 0.5f));
  auto* wallRec = wall->AddComponent<Recorder>();
  wallRec->log = &log;
  GameObject* ball = Ball(Vec3(0.0f, 0.0f, 0.0f), 0.5f, 2.0f);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(0.0f, 0.0f, 12.0f));
  auto* ballRec = ball->AddComponent<Recorder>();
  ballRec->log = &log;
  // The wall's near face is at z = 2.75, so the ball touches it with its centre at 2.25. At 0.24 m
  // a step that is around the tenth step.
  Steps(30);
  ASSERT_EQ(Count(log, "contact-enter Wall<Ball"), 1);
  ASSERT_EQ(Count(log, "contact-enter Ball<Wall"), 1);
  // The wall sees the ball's velocity as it came in, not what the impact left of it.
  EXPECT_NEAR(wallRec->lastVelocity.z, 12.0f, 0.5f);
  // Compared by length, so the test does not depend on which way the relative velocity points.
  EXPECT_NEAR(glm::length(wallRec->lastRelative), 12.0f, 0.5f);
  EXPECT_NEAR(glm::length(ballRec->lastVelocity), 0.0f, 1e-4f);  // a wall does not move
  EXPECT_GE(ballRec->contactCount, 1);
  EXPECT_LT(rb->velocity().z, 1.0f);  // stopped (or bounced) by the wall
}

/// Removes its own object when something touches it.
class RemoveOnContact : public Component {
 public:
  int calls = 0;
  void OnContactEnter(const Collision&) override {
    ++calls;
    scene().Remove(&gameObject());
  }
  // Unlike the contact handler, this removes the other object, so the trigger stays in the scene
  // and can catch more.
  void OnTriggerEnter(Collider& other) override {
    ++calls;
    scene().Remove(&other.gameObject());
  }
};

TEST_F(EventTest, RemovingObjectsInsideHandlersIsSafe) {
  Ground();
  std::vector<std::string> log;
  // Ten balls land in the same step; each removes itself in its handler.
  std::vector<Weak<GameObject>> balls;
  for (int i = 0; i < 10; ++i) {
    // Spaced 1.5 m apart, the balls cannot touch each other, and the equal 0.1 m drop brings them
    // all down together.
    GameObject* b = Ball(Vec3(i * 1.5f, 0.6f, 0.0f));
    b->AddComponent<RemoveOnContact>();
    balls.emplace_back(b);
  }
  // A trigger that removes whatever enters it, with another listener on the same pair.
  GameObject* pit = StaticBox("Pit", Vec3(0.0f, 1.0f, 10.0f), Vec3(3.0f, 2.0f, 3.0f));
  pit->GetComponent<BoxCollider>()->SetTrigger(true);
  pit->AddComponent<RemoveOnContact>();
  GameObject* runner = Ball(Vec3(0.0f, 1.0f, 6.0f));
  runner->GetComponent<Rigidbody>()->SetUseGravity(false);
  runner->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
  // The runner listens too: its own enter line must be logged although the pit removes it on the
  // same event.
  runner->AddComponent<Recorder>()->log = &log;
  Weak<GameObject> runnerRef(runner);
  // The pit starts at z = 8.5, so the runner meets it with its centre at 8, after 2 m or about 20
  // steps.
  Steps(60);
  for (auto& b : balls) EXPECT_FALSE(b) << "a ball survived its own removal";
  EXPECT_FALSE(runnerRef);
  EXPECT_EQ(Count(log, "trigger-enter Ball<Pit"), 1);
  EXPECT_EQ(Count(log, "trigger-exit Ball<Pit"), 0);  // removed, not left
  Steps(10);  // nothing dangling in the world
  // Ground and pit are still there but have no Rigidbody, so they do not count as bodies.
  EXPECT_EQ(world->bodyCount(), 0);
}

TEST_F(EventTest, LayerMatrixWorksBothWaysForBodiesAndQueries) {
  constexpr int kCharacters = 9, kProps = 14;
  // Set in one order here and read back in the other at the end: the matrix is symmetric.
  world->SetLayerCollision(kCharacters, kProps, false);
  StaticBox("Fence", Vec3(0.0f, 0.0f, 0.0f), Vec3(4.0f, 0.2f, 4.0f), kProps);
  StaticBox("Floor", Vec3(0.0f, -5.0f, 0.0f), Vec3(20.0f, 1.0f, 20.0f), 0);
  GameObject* character = Ball(Vec3(-1.0f, 2.0f, 0.0f), 0.4f, 70.0f, kCharacters);
  GameObject* crate = Ball(Vec3(1.0f, 2.0f, 0.0f), 0.4f, 10.0f, 0);
  Steps(150);
  // The character falls through what its layer excludes; the crate on layer 0 does not.
  EXPECT_LT(character->transform().position().y, -3.0f);
  // The fence's top is at 0.1, so the crate rests near 0.5; the character ends on the floor near
  // -4.1.
  EXPECT_GT(crate->transform().position().y, 0.0f);

  RaycastHit hit;
  const Vec3 down(0.0f, -1.0f, 0.0f);
  // The default mask ignores the matrix and meets the fence: from y = 5 to its top at 0.1 is 4.9
  // m. The ray at x = 0 passes between the two balls.
  ASSERT_TRUE(world->Raycast(Vec3(0.0f, 5.0f, 0.0f), down, 20.0f, hit));
  EXPECT_EQ(hit.object->name(), "Fence");
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // A collider without a Rigidbody is hit with a null body, so callers must check before using it.
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(world->Raycast(Vec3(0.0f, 5.0f, 0.0f), down, 20.0f, hit, ~LayerBit(kProps)));
  EXPECT_EQ(hit.object->name(), "Floor");
  // The matrix also filters queries made with a layer's mask.
  ASSERT_TRUE(world->Raycast(Vec3(0.0f, 5.0f, 0.0f), down, 20.0f, hit, world->CollisionMask(kCharacters)));
  EXPECT_EQ(hit.object->name(), "Floor");
  EXPECT_FALSE(world->GetLayerCollision(kProps, kCharacters));
}

TEST_F(EventTest, AListenerAddedDuringAContactSeesItBegin) {
  std::vector<std::string> log;
  Ground();
  GameObject* ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
  Steps(20);  // resting on the ground with nobody listening
  ball->AddComponent<Recorder>()->log = &log;
  Steps(5);
  // front() on an empty vector is undefined, so stop here if nothing was logged.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "contact-enter Ball<Ground");
  EXPECT_EQ(Count(log, "contact-enter Ball<Ground"), 1);
  // Every line after the first has to be a stay: no exit and no second enter.
  EXPECT_EQ(Count(log, "contact-stay Ball<Ground"), static_cast<int>(log.size()) - 1);
}

TEST_F(EventTest, TriggerOnAKinematicBodyMeetsStaticColliders) {
  std::vector<std::string> log;
  StaticBox("Wall", Vec3(0.0f, 1.0f, 5.0f), Vec3(4.0f, 2.0f, 1.0f));
  GameObject* probe = scene.CreateObject("Probe");
  probe->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  auto* rb = probe->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  probe->AddComponent<SphereCollider>(0.5f)->SetTrigger(true);
  probe->AddComponent<Recorder>()->log = &log;
  for (int i = 0; i < 100; ++i) {  // 10 m at 5 m/s, through the wall
    // Each target builds on the position the last step reached, so there must be exactly one step
    // per move.
    rb->MovePosition(probe->transform().position() + Vec3(0.0f, 0.0f, 0.1f));
    Steps(1);
  }
  EXPECT_EQ(Count(log, "trigger-enter Probe<Wall"), 1);
  EXPECT_EQ(Count(log, "trigger-exit Probe<Wall"), 1);
  EXPECT_GT(probe->transform().position().z, 9.0f);  // a trigger is not stopped
}

TEST_F(EventTest, ATriggerPutOverASleepingBodyNoticesIt) {
  std::vector<std::string> log;
  Ground();
  GameObject* ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
  Steps(150);
  // The test means nothing unless the ball is asleep before the zone appears.
  ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
  GameObject* zone = StaticBox("Zone", Vec3(0.0f, 0.5f, 0.0f), Vec3(2.0f, 2.0f, 2.0f));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  zone->AddComponent<Recorder>()->log = &log;
  Steps(3);
  EXPECT_EQ(Count(log, "trigger-enter Zone<Ball"), 1);
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());  // noticed, not woken
}

}  // namespace
}  // namespace zn::testing
