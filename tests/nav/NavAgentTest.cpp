/*
 * Drives navigation agents across a small built mesh and checks where they go, how they move and
 * what they report when they cannot. A typical test places an agent, gives it a destination, then
 * steps the frame loop while a callback checks every frame, because a shortcut through a wall
 * would not show in the final position. Time is counted in fixed frames, not wall-clock time, so
 * distances, speeds and deadlines can be compared directly. The fixture's scene, loop and surface
 * are shared by all steps of one test, and the mesh must be built before an agent is created on
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "tests/nav/NavTestWorld.h"

namespace zn {
namespace {

using namespace navtest;

// The test world as a scene with a NavSurface, run on the headless clock.
class NavAgentTest : public ::testing::Test {
 protected:
  // The mesh is built before any agent exists, since agents look for it as soon as they are added.
  // A failed build is a fatal failure here, which makes gtest skip the test body.
  void SetUp() override {
    GameObject* o = scene_.CreateObject("Navigation");
    surface_ = o->AddComponent<NavSurface>();
    ASSERT_TRUE(surface_->mesh().Build(TestInput(), TestSettings(), 2));
    loop_.SetScene(&scene_);
  }

  // The position is set before the component is added, because the agent takes its place on the
  // mesh from where its object stands at that moment. Tests read isOnNavMesh() straight after this
  // call, without running a frame.
  NavAgent* MakeAgent(const char* name, Vec3 at) {
    GameObject* o = scene_.CreateObject(name);
    o->transform().SetPosition(at);
    return o->AddComponent<NavAgent>();
  }

  // Runs frames until done() or `seconds` of game time; calls each() after every frame.
  bool RunUntil(float seconds, const std::function<bool()>& done,
                const std::function<void()>& each = {}) {
    // The loop steps 60 frames to a second, so 0.1 s gives 6 frames and 30 s gives 1800. A
    // fraction of a frame is dropped.
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
      loop_.RunFrame();
      // Runs before done(), so the frame on which the agent arrives is checked as well.
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  void Run(float seconds, const std::function<void()>& each = {}) {
    // The condition is never true, so the full time always runs and the result carries no
    // information.
    RunUntil(seconds, [] { return false; }, each);
  }

  // Leaves out height, so a mesh surface slightly above or below the ground does not count as
  // distance from a goal.
  static float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

  Scene scene_{"nav", 3};
  // Declared after scene_ and so destroyed before it; the loop holds a pointer to the scene from
  // SetUp() on.
  FrameLoop loop_{1.0 / 60.0};
  NavSurface* surface_ = nullptr;
};

// The start and goal lie on opposite sides of the building, so the straight line of about 30 m is
// blocked. Until a frame has run, the request is pending and the remaining distance is infinite
// rather than zero, so that a caller does not take it for an arrival.
TEST_F(NavAgentTest, WalksAroundTheBuildingToItsDestination) {
  NavAgent* a = MakeAgent("Walker", {-15, 0, 0.5f});
  ASSERT_TRUE(a->isOnNavMesh());
  const Vec3 goal{15, 0, -0.5f};
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->pathPending());
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  Transform& t = a->transform();
  bool sawPath = false;
  const bool arrived = RunUntil(
      30.0f, [&] { return FlatDistance(t.position(), goal) < 0.2f; },
      [&] {
        EXPECT_FALSE(InBuilding(t.position())) << t.position().x << "," << t.position().z;
        // Only the first frame with a path is examined: the remaining distance shrinks as the
        // agent walks and would soon fall below 31 m.
        if (a->hasPath() && !sawPath) {
          sawPath = true;
          EXPECT_FALSE(a->pathPending());
          EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
          // Round the building: longer than the straight 30 m.
          EXPECT_GT(a->remainingDistance(), 31.0f);
          EXPECT_NEAR(FlatDistance(a->pathEndPosition(), goal), 0.0f, 0.1f);
        }
      });
  EXPECT_TRUE(sawPath);
  EXPECT_TRUE(arrived);
  EXPECT_LT(a->remainingDistance(), 0.3f);
  // Turned to face along its way while walking (updateRotation).
  EXPECT_GT(std::fabs(t.forward().x), 0.5f);
}

// Both agents walk the same line, z = -20, in opposite directions and must meet near the middle.
// The smallest gap between their centres may dip to 90% of the two radii added together, which
// allows a slight overlap but no passing through.
TEST_F(NavAgentTest, TwoAgentsCrossingAvoidEachOther) {
  NavAgent* a = MakeAgent("A", {-12, 0, -20});
  NavAgent* b = MakeAgent("B", {12, 0, -20});
  ASSERT_TRUE(a->SetDestination({12, 0, -20}));
  ASSERT_TRUE(b->SetDestination({-12, 0, -20}));
  // Starts far above any real gap, so the first frame's distance replaces it.
  float closest = 1e9f;
  float sideStep = 0.0f;
  const bool done = RunUntil(
      20.0f,
      [&] {
        return FlatDistance(a->transform().position(), {12, 0, -20}) < 0.3f &&
               FlatDistance(b->transform().position(), {-12, 0, -20}) < 0.3f;
      },
      [&] {
        closest = std::fmin(closest, FlatDistance(a->transform().position(), b->transform().position()));
        // Only the first agent's sideways shift from z = -20 is measured.
        sideStep = std::fmax(sideStep, std::fabs(a->transform().position().z + 20.0f));
      });
  EXPECT_TRUE(done);
  EXPECT_GE(closest, 0.9f * (a->radius + b->radius));
  EXPECT_GT(sideStep, 0.3f);  // they stepped aside rather than pushing through
}

// Checks the three limits frame by frame for a slow and a quick agent. The slow one needs 1.5 / 2
// = 0.75 s to reach full speed and 180 / 60 = 3 s to turn right round, so both fit in the 4 s run.
TEST_F(NavAgentTest, SpeedAccelerationAndTurnRateBoundTheWalk) {
  struct Case {
    float speed, acceleration, angularSpeed;
  } cases[] = {{1.5f, 2.0f, 60.0f}, {5.0f, 20.0f, 360.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
    a->speed = c.speed;
    a->acceleration = c.acceleration;
    a->angularSpeed = c.angularSpeed;
    a->transform().SetRotation(Euler(0.0f, 180.0f, 0.0f));  // facing away from the way
    ASSERT_TRUE(a->SetDestination({20, 0, -20}));
    // Acceleration and turn rate are per second; multiplied by this step they give the largest
    // change allowed between two frames. The small extra terms below absorb rounding.
    const float step = scene_.time().fixedDeltaTime;
    float fastest = 0.0f;
    Vec3 lastVel = a->velocity();
    Quat lastRot = a->transform().rotation();
    Run(4.0f, [&] {
      const Vec3 v = a->velocity();
      fastest = std::fmax(fastest, glm::length(v));
      EXPECT_LE(glm::length(v), c.speed * 1.01f);
      EXPECT_LE(glm::length(v - lastVel), c.acceleration * step * 1.05f + 1e-3f);
      EXPECT_LE(Angle(lastRot, a->transform().rotation()), c.angularSpeed * step + 0.1f);
      lastVel = v;
      lastRot = a->transform().rotation();
    });
    // Without a lower bound, an agent that never moved would satisfy all the limits above.
    EXPECT_GT(fastest, c.speed * 0.95f);
    // Takes this agent out of the crowd, so that it does not get in the way of the next case.
    a->SetEnabled(false);
  }
}

TEST_F(NavAgentTest, StopHaltsAndResumeCarriesOn) {
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  const Vec3 goal{-20, 0, 20};
  ASSERT_TRUE(a->SetDestination(goal));
  Run(1.0f);
  // Stopping keeps the path: the agent brakes for 1.5 s, must then hold its place for a further
  // second, and still has most of its 40 m to go. Resume() continues without a new
  // SetDestination().
  a->Stop();
  EXPECT_TRUE(a->isStopped());
  Run(1.5f);  // decelerate
  const Vec3 held = a->transform().position();
  Run(1.0f);
  EXPECT_LT(Distance(a->transform().position(), held), 0.01f);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  EXPECT_LT(glm::length(a->desiredVelocity()), 0.01f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 20.0f);
  a->Resume();
  EXPECT_TRUE(RunUntil(20.0f, [&] { return FlatDistance(a->transform().position(), goal) < 0.3f; }));
}

TEST_F(NavAgentTest, StoppingDistanceHaltsShortOfTheEnd) {
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  a->stoppingDistance = 3.0f;
  ASSERT_TRUE(a->SetDestination({-20, 0, 0}));
  // Long enough to walk the 17 m and settle. The bounds below then catch both failures: entering
  // too far short of the goal, or ignoring the distance and walking to the end.
  Run(12.0f);
  const float left = FlatDistance(a->transform().position(), {-20, 0, 0});
  EXPECT_LE(left, 3.0f);
  EXPECT_GT(left, 2.0f);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

TEST_F(NavAgentTest, DisableKeepsTheObjectWhereItIs) {
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  ASSERT_TRUE(a->SetDestination({-20, 0, 20}));
  Run(1.0f);
  // Disabling drops the path and removes the agent from the crowd, but leaves the transform alone.
  // Unlike after Stop(), a new destination is needed once it is enabled again.
  a->SetEnabled(false);
  const Vec3 held = a->transform().position();
  EXPECT_GT(held.z, -19.0f);  // it was walking
  EXPECT_FALSE(a->isOnNavMesh());
  {
    LogCapture log;
    EXPECT_FALSE(a->SetDestination({0, 0, -20}));
    EXPECT_FALSE(a->SetDestination({0, 0, -20}));
    EXPECT_EQ(log.Count("SetDestination"), 1);  // reported once, not every frame
  }
  Run(2.0f);
  EXPECT_EQ(a->transform().position(), held);
  EXPECT_EQ(a->desiredVelocity(), Vec3(0.0f));
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(surface_->crowd().agentCount(), 0);
  // Enabled again it is placed where the object stands and walks from there.
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(FlatDistance(a->nextPosition(), held), 0.05f);
  ASSERT_TRUE(a->SetDestination({-20, 0, 20}));
  EXPECT_TRUE(RunUntil(20.0f, [&] { return a->transform().position().z > 19.7f; }));
}

TEST_F(NavAgentTest, AgentOffTheMeshReportsAndDoesNothingElse) {
  // The capture starts before the agent is made, because the report naming it comes while the
  // component is being added.
  LogCapture log;
  NavAgent* a = MakeAgent("Lost", {200, 0, 200});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_TRUE(log.Contains("Lost"));
  EXPECT_FALSE(a->SetDestination({0, 0, -20}));
  Run(1.0f);
  EXPECT_EQ(a->transform().position(), Vec3(200, 0, 200));
  EXPECT_FALSE(a->pathPending());
  // Zero, not infinity, since the destination was refused and no path is pending.
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  // Warped onto the mesh it works.
  EXPECT_TRUE(a->Warp({-20, 0, -20}));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(FlatDistance(a->transform().position(), {-20, 0, -20}), 0.05f);
  EXPECT_TRUE(a->SetDestination({-20, 0, -10}));
}

// A target with no mesh under it is accepted and replaced by a nearby point on the mesh. The path
// end is read after a few frames, and the agent must then finish at that point rather than at the
// target asked for.
TEST_F(NavAgentTest, DestinationsOffTheMeshUseTheNearestReachablePoint) {
  struct Case {
    const char* what;
    Vec3 target;
  } cases[] = {
      {"inside the building", {0.5f, 1.0f, 0.0f}},
      {"in the pond", {20.0f, 0.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
    ASSERT_TRUE(a->SetDestination(c.target));
    Run(0.1f);
    ASSERT_TRUE(a->hasPath());
    const Vec3 end = a->pathEndPosition();
    EXPECT_FALSE(InBuilding(end));
    EXPECT_FALSE(InsideSquare(end, kPondCentre, kHalfPond));
    // Bounds how far the replacement may lie from the target, so that a point on some distant part
    // of the mesh would fail.
    EXPECT_LT(FlatDistance(end, c.target), 7.0f);
    Run(25.0f);
    EXPECT_LT(FlatDistance(a->transform().position(), end), 0.3f);
    a->SetEnabled(false);
  }
}

TEST_F(NavAgentTest, UnreachableIslandGivesAPartialPath) {
  // A raised platform with no way up: reachable only in the mesh's eyes, not on foot.
  NavBuildInput in = TestInput();
  // The box is 5 m high around y = 2.5, so its top is at y = 5 and it covers x from -24 to -16 and
  // z from 16 to 24. The destination lies on that top.
  in.AddBox({-20, 2.5f, 20}, {8, 5, 8}, kIdentity, /*walkableTop=*/true);
  ASSERT_TRUE(surface_->mesh().Build(in, TestSettings(), 2));
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  ASSERT_TRUE(a->SetDestination({-20, 5, 20}));
  Run(0.2f);
  ASSERT_TRUE(a->hasPath());
  // Ends on the ground beside the platform, not on it.
  const Vec3 end = a->pathEndPosition();
  EXPECT_LT(end.y, 0.5f);
  // The half size of 4 m is the platform's own footprint, and 5.5 m adds a 1.5 m band round it.
  // The path must end inside the band but outside the footprint.
  EXPECT_FALSE(InsideSquare(end, {-20, 0, 20}, 4.0f));
  EXPECT_TRUE(InsideSquare(end, {-20, 0, 20}, 5.5f));
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
  Run(20.0f);
  EXPECT_LT(FlatDistance(a->transform().position(), a->pathEndPosition()), 0.3f);
}

TEST_F(NavAgentTest, WithoutUpdatePositionTheOwnerDrivesTheBody) {
  NavAgent* a = MakeAgent("Driven", {-15, 0, 0.5f});
  // With both updates off the agent only supplies a desired velocity and the callback moves the
  // object. It moves at 80% of that velocity on purpose, so the agent's own position would run
  // ahead unless it is pulled back to the body each frame.
  a->updatePosition = false;
  a->updateRotation = false;
  const Vec3 goal{15, 0, -0.5f};
  ASSERT_TRUE(a->SetDestination(goal));
  Transform& t = a->transform();
  bool arrived = RunUntil(
      40.0f, [&] { return FlatDistance(t.position(), goal) < 0.3f; },
      [&] {
        // What a character controller does: move the body by the desired velocity.
        t.SetPosition(t.position() + a->desiredVelocity() * (1.0f / 60.0f) * 0.8f);
        EXPECT_FALSE(InBuilding(t.position()));
        EXPECT_LT(FlatDistance(a->nextPosition(), t.position()), 0.2f);
      });
  EXPECT_TRUE(arrived);
  EXPECT_EQ(t.rotation(), kIdentity);
}

TEST_F(NavAgentTest, WarpMovesAndKeepsTheDestination) {
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  const Vec3 goal{20, 0, -20};
  ASSERT_TRUE(a->SetDestination(goal));
  Run(0.5f);
  ASSERT_TRUE(a->Warp({15, 0, -20}));
  EXPECT_LT(FlatDistance(a->transform().position(), {15, 0, -20}), 0.05f);
  EXPECT_FALSE(a->Warp({300, 0, 0}));
  // Only 5 m remain after the warp, an easy walk in 4 s, whereas the 40 m from the start would
  // need 10 m/s. Arriving also shows that the refused warp changed neither position nor
  // destination.
  EXPECT_TRUE(RunUntil(4.0f, [&] { return FlatDistance(a->transform().position(), goal) < 0.3f; }));
}

TEST_F(NavAgentTest, ChasedDestinationFollowsEveryFrame) {
  NavAgent* a = MakeAgent("Chaser", {-20, 0, -20});
  Vec3 target{-20, 0, 10};
  // The target moves 3 / 60 = 0.05 m a frame, or 15 m over the run. Asking for a new path each
  // frame must not hold the agent back: it has to cover at least 15 m, and its path end may trail
  // the target by 0.2 m, about four frames.
  Run(5.0f, [&] {
    target.x += 3.0f / 60.0f;  // the quarry walks east at 3 m/s
    ASSERT_TRUE(a->SetDestination(target));
  });
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(FlatDistance(a->pathEndPosition(), target), 0.0f, 0.2f);
  EXPECT_GT(a->transform().position().z, -5.0f);
}

TEST_F(NavAgentTest, AreaMaskKeepsAnAgentOffAreasOutsideIt) {
  // A strip of another area across the west side, from the edge to the building.
  NavBuildInput in = TestInput();
  // The strip covers x from -30 to -5 and z from -1 to 1.
  in.MarkBox({-17.5f, 0.0f, 0.0f}, {25.0f, 1.0f, 2.0f}, kIdentity, kNavAreaJump);
  ASSERT_TRUE(surface_->mesh().Build(in, TestSettings(), 2));
  NavHit hit;
  // Sampling with only the strip's area in the mask proves that the strip reached the mesh;
  // otherwise the agent could avoid nothing and still pass.
  ASSERT_TRUE(surface_->mesh().SamplePosition({-20, 0, 0}, hit, 0.5f, 1 << kNavAreaJump));
  EXPECT_EQ(hit.area, kNavAreaJump);
  NavAgent* careful = MakeAgent("Careful", {-20, 0, -20});
  careful->areaMask = kNavWalkableMask;
  NavAgent* direct = MakeAgent("Direct", {-24, 0, -20});
  const Vec3 goal{-20, 0, 20}, goal2{-24, 0, 20};
  ASSERT_TRUE(careful->SetDestination(goal));
  ASSERT_TRUE(direct->SetDestination(goal2));
  float directTime = 0.0f;
  const bool arrived = RunUntil(
      40.0f, [&] { return FlatDistance(careful->transform().position(), goal) < 0.3f; },
      [&] {
        const Vec3 p = careful->transform().position();
        // Narrower than the strip's half width of 1 m, which leaves 0.4 m for the coarse edges of
        // the mesh.
        EXPECT_FALSE(p.x < -5.0f && std::fabs(p.z) < 0.6f) << "on the strip at " << p.x << "," << p.z;
        // Zero marks "not there yet", so only the first arrival is recorded.
        if (directTime == 0.0f && FlatDistance(direct->transform().position(), goal2) < 0.3f)
          directTime = static_cast<float>(scene_.time().time);
      });
  EXPECT_TRUE(arrived);
  // The other agent may cross it: straight there, in about 40 m / 3.5 m/s.
  EXPECT_GT(directTime, 0.0f);
  EXPECT_LT(directTime, 14.0f);
  // The careful agent has to go round the building, so an arrival before 17 s would mean it had
  // found a shorter way.
  EXPECT_GT(scene_.time().time, 17.0);
}

TEST_F(NavAgentTest, RebuiltTileSendsAWalkingAgentRoundTheNewBuilding) {
  NavBuildInput in = TestInput();
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  const Vec3 goal{-20, 0, 20};
  ASSERT_TRUE(a->SetDestination(goal));
  Run(1.0f);
  // A wall-like building across its way, from the west edge to the first building.
  const Vec3 centre{-17.5f, 4.0f, 0.0f}, size{25.0f, 8.0f, 2.0f};
  in.AddBuilding(centre, size);
  // Only the box of the new building is passed as changed. The input still holds the old geometry
  // too, and no new destination is set: the agent must notice the change and find another way by
  // itself.
  ASSERT_TRUE(surface_->mesh().Rebuild(in, centre - size * 0.5f, centre + size * 0.5f));
  Transform& t = a->transform();
  const bool arrived = RunUntil(
      40.0f, [&] { return FlatDistance(t.position(), goal) < 0.3f; },
      [&] {
        EXPECT_FALSE(t.position().x < -5.0f && std::fabs(t.position().z) < 1.0f)
            << "through the new building at " << t.position().x << "," << t.position().z;
        EXPECT_FALSE(InBuilding(t.position()));
      });
  EXPECT_TRUE(arrived);
  // Round the east end of the old building: well past x = 5 on the way.
  EXPECT_GT(scene_.time().time, 15.0);
}

TEST_F(NavAgentTest, RemovingTheSurfaceTakesAgentsOffTheMesh) {
  NavAgent* a = MakeAgent("Walker", {-20, 0, -20});
  ASSERT_TRUE(a->isOnNavMesh());
  scene_.Remove(&surface_->gameObject());
  // One frame runs before the checks, so the removal has taken effect. After it neither service is
  // registered, and the agent must refuse destinations and get through further frames without
  // them.
  loop_.RunFrame();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(scene_.Service<NavCrowd>(), nullptr);
  EXPECT_EQ(scene_.Service<NavMesh>(), nullptr);
  LogCapture log;
  EXPECT_FALSE(a->SetDestination({0, 0, -20}));
  Run(0.5f);
}

}  // namespace
}  // namespace zn
