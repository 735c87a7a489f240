#include <algorithm>
#include <set>

#include "engine/core/AllocCounter.h"
#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  // A row of 80 posts along +Z, one metre apart, alternating layers 0 and 14.
  void Posts() {
    for (int i = 0; i < 80; ++i)
      StaticBox("Post", Vec3(0.0f, 0.0f, 2.0f + i), Vec3(0.3f, 2.0f, 0.3f), i % 2 ? 14 : 0);
  }
};

TEST_F(QueryTest, SphereCastAllFillsTheCallersArrayAndCounts) {
  Posts();
  RaycastHit hits[100];
  struct Case {
    int capacity;
    LayerMask mask;
    int want;
  };
  const Case cases[] = {
      {64, kAllLayers, 64},   // the camera's 64 hits: full, no more
      {100, kAllLayers, 80},  // room for all
      {100, LayerBit(14), 40},
      {100, LayerBit(0) | LayerBit(14), 80},
      {100, LayerBit(5), 0},
  };
  for (const Case& c : cases) {
    int n = world->SphereCastAll(Vec3(0.0f, 0.0f, 0.0f), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 90.0f, hits,
                                 c.capacity, c.mask);
    EXPECT_EQ(n, c.want) << "capacity " << c.capacity << " mask " << c.mask;
    std::set<Collider*> unique;
    for (int i = 0; i < n; ++i) {
      unique.insert(hits[i].collider);
      ASSERT_NE(hits[i].object, nullptr);
      EXPECT_TRUE(c.mask & LayerBit(hits[i].object->layer()));
      // Each post is met where the sphere touches its near face.
      float z = hits[i].object->transform().position().z;
      EXPECT_NEAR(hits[i].distance, z - 0.15f - 0.3f, 0.02f);
      EXPECT_LT(hits[i].normal.z, -0.9f);
    }
    EXPECT_EQ(static_cast<int>(unique.size()), n) << "a collider reported twice";
  }
  // Already inside the sphere at the origin: reported at distance 0.
  int n = world->SphereCastAll(Vec3(0.0f, 0.0f, 2.3f), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 1.0f, hits, 100);
  ASSERT_GE(n, 1);
  EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].object->transform().position().z, 2.0f);
}

// A sweep for what moves skips the statics: behind a row of posts a ball is still found with
// room for one hit, and posts the sphere starts inside are not reported either.
TEST_F(QueryTest, SphereCastAllCanSkipStaticColliders) {
  Posts();
  GameObject* ball = Ball(Vec3(0.0f, 0.0f, 30.5f), 0.5f);
  RaycastHit hits[100];
  struct Case {
    QueryStatics statics;
    Vec3 origin;
    int capacity, want;
  };
  const Case cases[] = {
      {QueryStatics::Include, Vec3(0.0f), 100, 81},
      {QueryStatics::Include, Vec3(0.0f), 1, 1},  // the nearest post takes the only slot
      {QueryStatics::Skip, Vec3(0.0f), 1, 1},
      {QueryStatics::Skip, Vec3(0.0f, 0.0f, 2.3f), 100, 1},  // starts inside a post
  };
  for (const Case& c : cases) {
    int n = world->SphereCastAll(c.origin, 0.3f, Vec3(0.0f, 0.0f, 1.0f), 90.0f, hits, c.capacity,
                                 kAllLayers, QueryTriggers::Collide, c.statics);
    ASSERT_EQ(n, c.want) << "skip " << (c.statics == QueryStatics::Skip) << " capacity " << c.capacity;
    if (c.statics == QueryStatics::Skip) {
      EXPECT_EQ(hits[0].object, ball);
      EXPECT_NEAR(hits[0].distance, 30.0f - 0.3f - c.origin.z, 0.02f);
    }
  }
}

// A sweep that skips the statics sees a body where the steps have taken it: falling, at rest
// (asleep) and moved on by game code, never where it was.
TEST_F(QueryTest, SphereCastAllSkippingStaticsFollowsBodiesAsTheyMove) {
  Ground();
  StaticBox("Wall", Vec3(0.0f, 1.0f, 5.0f), Vec3(3.0f, 12.0f, 0.3f));  // in the way, not reported
  GameObject* ball = Ball(Vec3(0.0f, 6.0f, 10.0f), 0.5f);
  RaycastHit hits[8];
  // Along +Z at a height: the ball at z = 10 is met at its near side (10 - 0.5 - 0.3).
  auto sweep = [&](float y, Vec3 from = Vec3(0.0f)) {
    return world->SphereCastAll(from + Vec3(0.0f, y, 0.0f), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 40.0f, hits, 8,
                                kAllLayers, QueryTriggers::Collide, QueryStatics::Skip);
  };
  ASSERT_EQ(sweep(6.0f), 1);
  EXPECT_EQ(hits[0].object, ball);
  EXPECT_EQ(sweep(0.5f), 0);
  Steps(300);  // fallen and come to rest on the ground
  ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(sweep(6.0f), 0);
  ASSERT_EQ(sweep(0.5f), 1);
  EXPECT_EQ(hits[0].object, ball);
  EXPECT_NEAR(hits[0].distance, 10.0f - 0.5f - 0.3f, 0.05f);
  ASSERT_EQ(sweep(0.5f, Vec3(0.0f, 0.0f, 10.2f)), 1);  // starting inside it
  EXPECT_EQ(hits[0].distance, 0.0f);
  ball->transform().SetPosition(Vec3(0.0f, 0.5f, 20.0f));
  Steps(1);
  ASSERT_EQ(sweep(0.5f), 1);
  EXPECT_NEAR(hits[0].distance, 20.0f - 0.5f - 0.3f, 0.05f);
  EXPECT_EQ(sweep(0.5f, Vec3(0.0f, 0.0f, 10.2f)), 1);  // from inside its old place, ahead of it now
  EXPECT_NEAR(hits[0].distance, 20.0f - 0.5f - 0.3f - 10.2f, 0.05f);
}

// A caster's own body is left out: not reported where the sweep starts inside it, nor as it
// passes, with or without the statics; a body ahead still is.
TEST_F(QueryTest, SphereCastAllLeavesOutTheIgnoredBody) {
  GameObject* own = Ball(Vec3(0.0f, 0.0f, 0.0f), 1.0f);
  GameObject* ahead = Ball(Vec3(0.0f, 0.0f, 6.0f), 0.5f);
  StaticBox("Post", Vec3(0.0f, 0.0f, 3.0f), Vec3(0.3f, 2.0f, 0.3f));
  const Rigidbody* ownBody = own->GetComponent<Rigidbody>();
  RaycastHit hits[8];
  struct Case {
    float fromZ;  // inside the own ball, or behind it
    QueryStatics statics;
    const Rigidbody* ignore;
    int want;  // own ball, post, ball ahead
  };
  const Case cases[] = {
      {0.5f, QueryStatics::Skip, nullptr, 2},   {0.5f, QueryStatics::Skip, ownBody, 1},
      {0.5f, QueryStatics::Include, nullptr, 3}, {0.5f, QueryStatics::Include, ownBody, 2},
      {-3.0f, QueryStatics::Skip, nullptr, 2},  {-3.0f, QueryStatics::Skip, ownBody, 1},
      {-3.0f, QueryStatics::Include, ownBody, 2},
  };
  for (const Case& c : cases) {
    const int n = world->SphereCastAll(Vec3(0.0f, 0.0f, c.fromZ), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 20.0f, hits, 8,
                                       kAllLayers, QueryTriggers::Collide, c.statics, c.ignore);
    ASSERT_EQ(n, c.want) << "from " << c.fromZ << " skip " << (c.statics == QueryStatics::Skip) << " ignore "
                         << (c.ignore != nullptr);
    bool sawOwn = false, sawAhead = false;
    for (int i = 0; i < n; ++i) {
      sawOwn |= hits[i].object == own;
      sawAhead |= hits[i].object == ahead;
    }
    EXPECT_EQ(sawOwn, c.ignore == nullptr);
    EXPECT_TRUE(sawAhead);
  }
}

TEST_F(QueryTest, OverlapRaycastAllAndSegmentsHonourMasksAndTriggers) {
  Posts();
  GameObject* zone = StaticBox("Zone", Vec3(0.0f, 0.0f, 5.0f), Vec3(4.0f, 4.0f, 4.0f), 2);
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  Collider* found[16];
  // Posts at z = 4, 5, 6 and the trigger lie within 1.2 m of (0, 0, 5).
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 1.2f, found, 16), 4);
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 1.2f, found, 16, kAllLayers, QueryTriggers::Ignore), 3);
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 1.2f, found, 16, LayerBit(14)), 1);
  int n = world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 1.2f, found, 16, LayerBit(0));
  ASSERT_EQ(n, 2);  // the posts at z = 4 and 6
  for (int i = 0; i < n; ++i) EXPECT_EQ(found[i]->gameObject().layer(), 0);
  EXPECT_LT(found[0]->serial(), found[1]->serial());
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 1.2f, found, 1), 1);  // capacity holds
  EXPECT_FALSE(world->CheckSphere(Vec3(3.0f, 0.0f, 5.0f), 0.5f));

  RaycastHit hits[8];
  n = world->RaycastAll(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 7.5f, hits, 8, kAllLayers,
                        QueryTriggers::Ignore);
  EXPECT_EQ(n, 6);  // posts at z = 2 … 7
  n = world->RaycastAll(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 7.5f, hits, 8);
  EXPECT_EQ(n, 7);  // and the trigger

  // A particle moving through the posts hits the first one on its path, triggers ignored.
  RaycastHit hit;
  ASSERT_TRUE(world->CastSegment(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.5f, 3.0f), 0.05f, hit));
  EXPECT_EQ(hit.object->transform().position().z, 2.0f);
  EXPECT_NEAR(hit.distance, 2.0f - 0.15f - 0.05f, 0.02f);
  EXPECT_FALSE(world->CastSegment(Vec3(2.0f, 0.5f, 0.0f), Vec3(2.0f, 0.5f, 3.0f), 0.0f, hit));
  EXPECT_FALSE(world->CastSegment(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.5f, 3.0f), 0.0f, hit, LayerBit(3)));
}

TEST_F(QueryTest, QueriesAndStepsAllocateNothingAfterWarmUp) {
  if (!AllocCounter::Enabled()) GTEST_SKIP() << "allocation counting not linked";
  Ground();
  Posts();
  for (int i = 0; i < 20; ++i) Ball(Vec3(3.0f + i % 5, 1.0f + i / 5, 0.0f), 0.4f);
  Steps(50);
  RaycastHit hits[64];
  Collider* cs[64];
  RaycastHit hit;
  auto all = [&] {
    world->Raycast(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 50.0f, hit);
    world->RaycastAll(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 50.0f, hits, 64);
    world->SphereCastAll(Vec3(0.0f, 0.5f, 0.0f), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 90.0f, hits, 64);
    world->SphereCast(Vec3(0.0f, 0.5f, 0.0f), 0.3f, Vec3(0.0f, 0.0f, 1.0f), 90.0f, hit);
    world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 3.0f, cs, 64);
    world->CastSegment(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.5f, 3.0f), 0.05f, hit);
  };
  all();
  uint64_t before = AllocCounter::Count();
  for (int i = 0; i < 10; ++i) all();
  EXPECT_EQ(AllocCounter::Count() - before, 0u) << "queries";
  before = AllocCounter::Count();
  for (int i = 0; i < 10; ++i) world->Step(0.02f);
  EXPECT_EQ(AllocCounter::Count() - before, 0u) << "steps";
}

TEST_F(QueryTest, StaticCollidersFollowGameCodeAsOthersComeAndGo) {
  // Many static colliders on one object and some on their own, as a city builds them.
  GameObject* block = scene.CreateObject("Block");
  for (int i = 0; i < 20; ++i)
    block->AddComponent<BoxCollider>(Vec3(1.0f))->SetCenter(Vec3(static_cast<float>(i) * 2.0f, 0.0f, 50.0f));
  GameObject* a = StaticBox("A", Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f));
  GameObject* b = StaticBox("B", Vec3(0.0f, 0.0f, 20.0f), Vec3(1.0f));
  GameObject* c = StaticBox("C", Vec3(0.0f, 0.0f, 30.0f), Vec3(1.0f));
  Steps(1);
  scene.Remove(a);
  Steps(1);  // gone at the end of that frame
  // Moved by game code: queries and bodies find them where they are now.
  c->transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
  block->transform().SetPosition(Vec3(0.0f, 0.0f, -45.0f));  // its first box now at z = 5 too
  b->SetLayer(14);
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast(Vec3(0.0f, 0.0f, -20.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f, hit));
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  Collider* found[8];
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 10.0f), 0.6f, found, 8), 0);  // A left
  ASSERT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 20.0f), 0.6f, found, 8, LayerBit(14)), 1);
  EXPECT_EQ(&found[0]->gameObject(), b);  // re-layered
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 20.0f), 0.6f, found, 8, LayerBit(0)), 0);
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 0.6f, found, 8), 2);  // C and the block's box
  // A ball dropped on the moved block lands on it.
  GameObject* ball = Ball(Vec3(2.0f, 3.0f, 5.0f), 0.25f);
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.02f);
}

// Rays meet long thin boxes (a 250 m railing, a street's slab, one turned 30°) all along them,
// right up to their edges, at the exact distance with the face's normal; Raycast and
// RaycastAll agree. A ray that starts inside a box does not hit it.
TEST_F(QueryTest, RaysMeetLongThinBoxesExactlyUpToTheirEdges) {
  struct Case {
    const char* name;
    Vec3 size;
    float yaw;  // degrees about y
  };
  const Case cases[] = {{"railing", {250.0f, 1.0f, 0.2f}, 0.0f},
                        {"street", {250.0f, 1.0f, 10.0f}, 0.0f},
                        {"turned railing", {120.0f, 1.0f, 0.2f}, 30.0f}};
  for (const Case& c : cases) {
    GameObject* box = StaticBox(c.name, Vec3(40.0f, -0.5f, -30.0f), c.size);
    box->transform().SetRotation(Euler(0.0f, c.yaw, 0.0f));
    Steps(1);
    const Transform& t = box->transform();
    const Vec3 along = t.right(), across = t.forward();
    int misses = 0;
    for (float u = -0.5f; u <= 0.5f; u += 1.0f / 64.0f)
      for (float v : {-0.49f, 0.0f, 0.49f}) {
        // Straight down onto the top, 3 m above it.
        const Vec3 top = t.position() + along * (u * c.size.x * 0.998f) + across * (v * c.size.z) + Vec3(0, 0.5f, 0);
        RaycastHit hit;
        if (!world->Raycast(top + Vec3(0, 3, 0), Vec3(0, -1, 0), 10.0f, hit)) {
          ++misses;
          continue;
        }
        EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << c.name << " at " << u << ", " << v;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << c.name;
        EXPECT_EQ(hit.object, box) << c.name;
        RaycastHit all[4];
        EXPECT_EQ(world->RaycastAll(top + Vec3(0, 3, 0), Vec3(0, -1, 0), 10.0f, all, 4), 1) << c.name;
        EXPECT_NEAR(all[0].distance, 3.0f, 1e-3f) << c.name;
      }
    EXPECT_EQ(misses, 0) << c.name;
    // Side on, 2 m out from the long face, 0.1 m below the top.
    const Vec3 side = t.position() + along * (0.49f * c.size.x) + across * (c.size.z * 0.5f + 2.0f) + Vec3(0, 0.4f, 0);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(side, -across, 5.0f, hit)) << c.name;
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f) << c.name;
    EXPECT_NEAR(glm::dot(hit.normal, across), 1.0f, 1e-4f) << c.name;
    EXPECT_FALSE(world->Raycast(t.position(), Vec3(0, -1, 0), 5.0f, hit)) << c.name << ": from inside";
    scene.Remove(box);
    Steps(1);
  }
}

}  // namespace
}  // namespace zn::testing
