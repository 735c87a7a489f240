#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Scene.h"

namespace zn {
namespace {

bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }

TEST(Transform, WorldAndLocalThroughParents) {
  Scene s;
  Transform& p = s.CreateObject("p")->transform();
  Transform& c = s.CreateObject("c", &p)->transform();
  p.SetPosition({10, 0, 0});
  p.SetRotation(Euler(0, 90, 0));
  c.SetLocalPosition({0, 0, 2});  // 2 m in front of the parent
  EXPECT_TRUE(Near(c.position(), {12, 0, 0}));
  EXPECT_TRUE(Near(c.forward(), {1, 0, 0}));
  c.SetPosition({10, 5, 0});
  EXPECT_TRUE(Near(c.localPosition(), {0, 5, 0}));
  EXPECT_TRUE(Near(p.InverseTransformPoint(p.TransformPoint({1, 2, 3})), {1, 2, 3}));

  uint32_t v = c.version();
  p.SetPosition({0, 0, 0});
  EXPECT_NE(c.version(), v) << "moving the parent moves the child";
  EXPECT_TRUE(Near(c.position(), {0, 5, 0}));
}

// A write to one transform of a chain root → mid → leaf (with a sibling beside mid) changes
// the version of that transform and of everything below it, nothing else, also when the
// chain is still dirty from an earlier write that nobody read; the leaf's pose follows.
TEST(Transform, VersionsFollowWritesDownTheChainOnly) {
  Scene s;
  Transform& root = s.CreateObject("root")->transform();
  Transform& mid = s.CreateObject("mid", &root)->transform();
  Transform& leaf = s.CreateObject("leaf", &mid)->transform();
  Transform& side = s.CreateObject("side", &root)->transform();
  leaf.SetLocalPosition({0, 0, 1});
  Transform* all[] = {&root, &mid, &leaf, &side};
  struct Row {
    Transform* written;
    bool changes[4];  // root, mid, leaf, side
    bool readBetween;
  };
  const Row rows[] = {{&root, {true, true, true, true}, true},   {&mid, {false, true, true, false}, true},
                      {&leaf, {false, false, true, false}, true}, {&side, {false, false, false, true}, true},
                      {&root, {true, true, true, true}, false},  {&mid, {false, true, true, false}, false}};
  float x = 0;
  for (const Row& r : rows) {
    if (r.readBetween) (void)leaf.position();
    uint32_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = all[i]->version();
    x += 1.0f;
    r.written->SetLocalPosition({x, 0, r.written == &leaf ? 1.0f : 0.0f});
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(all[i]->version() != before[i], r.changes[i]) << "write to " << r.written->gameObject().name() << ", reading " << all[i]->gameObject().name();
  }
  root.SetLocalPosition({100, 0, 0});
  mid.SetLocalPosition({10, 0, 0});
  leaf.SetLocalPosition({1, 0, 1});
  EXPECT_TRUE(Near(leaf.position(), {111, 0, 1}));
  root.SetLocalPosition({200, 0, 0});  // after a read: the leaf is marked again
  EXPECT_TRUE(Near(leaf.position(), {211, 0, 1}));
}

// Writes stamp only the written transform; descendants learn of it when read. Steps with
// reads of both hierarchies in between (so cached chains exist), moving subtrees between
// hierarchies and out of them: after each step the grandchild's world position is the sum
// of its chain's offsets, and its version changed only when its chain was written.
TEST(Transform, CachedChainsSeeWritesAcrossHierarchiesAndMoves) {
  Scene s;
  Transform& a0 = s.CreateObject("a0")->transform();
  Transform& a1 = s.CreateObject("a1", &a0)->transform();
  Transform& a2 = s.CreateObject("a2", &a1)->transform();
  Transform& b0 = s.CreateObject("b0")->transform();
  Transform& b1 = s.CreateObject("b1", &b0)->transform();
  a1.SetLocalPosition({0, 1, 0});
  a2.SetLocalPosition({0, 0, 1});
  b1.SetLocalPosition({0, 0, 10});
  struct Step {
    const char* what;
    std::function<void()> act;
    Vec3 a2World;
    Vec3 b1World;
    bool a2VersionChanges;
  };
  const Step steps[] = {
      {"nothing", [] {}, {0, 1, 1}, {0, 0, 10}, false},
      {"other hierarchy's root", [&] { b0.SetLocalPosition({100, 0, 0}); }, {0, 1, 1}, {100, 0, 10}, false},
      {"own root", [&] { a0.SetLocalPosition({5, 0, 0}); }, {5, 1, 1}, {100, 0, 10}, true},
      {"own root turned 90 deg about y", [&] { a0.SetLocalRotation(Euler(0, 90, 0)); }, {6, 1, 0}, {100, 0, 10}, true},
      {"middle into the other hierarchy", [&] { a1.SetParent(&b1, false); }, {100, 1, 11}, {100, 0, 10}, true},
      {"new root", [&] { b0.SetLocalPosition({200, 0, 0}); }, {200, 1, 11}, {200, 0, 10}, true},
      {"old root", [&] { a0.SetLocalPosition({-50, 0, 0}); }, {200, 1, 11}, {200, 0, 10}, false},
      {"new parent's world pose set", [&] { b1.SetPosition({0, 0, 0}); }, {0, 1, 1}, {0, 0, 0}, true},
      {"middle out on its own", [&] { a1.SetParent(nullptr, false); }, {0, 1, 1}, {0, 0, 0}, true},  // re-parented: may have moved
      {"middle, now a root", [&] { a1.SetLocalPosition({0, 3, 0}); }, {0, 3, 1}, {0, 0, 0}, true},
      {"former root", [&] { b0.SetLocalPosition({7, 0, 0}); }, {0, 3, 1}, {-193, 0, 0}, false},
  };
  for (const Step& st : steps) {
    const uint32_t before = a2.version();
    (void)b1.position();
    st.act();
    (void)b1.version();  // the other hierarchy read between the write and a2's read
    EXPECT_TRUE(Near(a2.position(), st.a2World)) << st.what;
    EXPECT_TRUE(Near(b1.position(), st.b1World)) << st.what;
    EXPECT_EQ(a2.version() != before, st.a2VersionChanges) << st.what;
  }
  EXPECT_EQ(&a2.root(), &a1);
  EXPECT_EQ(&b1.root(), &b0);
}

// World rotation and world matrix are brought up to date each on its own read. A chain of
// three transforms one metre apart, each turned about y; before each write only the leaf's
// rotation, only its position, or nothing is read, and after it the two are read in either
// order. The leaf's rotation, its position and its matrix agree with the turns: the yaws add up, the position is the sum of
// the two offsets turned by the yaws above them.
TEST(Transform, RotationAndMatrixCachesFollowWritesReadEitherWay) {
  Scene s;
  Transform& root = s.CreateObject("root")->transform();
  Transform& mid = s.CreateObject("mid", &root)->transform();
  Transform& leaf = s.CreateObject("leaf", &mid)->transform();
  mid.SetLocalPosition({0, 0, 1});
  leaf.SetLocalPosition({0, 0, 1});
  enum Read { kNothing, kRotation, kPosition };
  struct Step {
    Read before;
    Transform* turned;
    float yaw;
  };
  const Step steps[] = {{kRotation, &root, 90}, {kPosition, &mid, 90},  {kRotation, &leaf, 45},
                        {kPosition, &root, 0},  {kNothing, &mid, -90},  {kRotation, &mid, 30},
                        {kPosition, &leaf, 0},  {kRotation, &root, 180}, {kNothing, &leaf, 90}};
  float yaw[3] = {0, 0, 0};  // root, mid, leaf
  auto dir = [](float degrees) {
    const float r = glm::radians(degrees);
    return Vec3(std::sin(r), 0.0f, std::cos(r));
  };
  for (const Step& st : steps) {
    if (st.before == kRotation) (void)leaf.rotation();
    if (st.before == kPosition) (void)leaf.position();
    st.turned->SetLocalRotation(Euler(0, st.yaw, 0));
    yaw[st.turned == &root ? 0 : st.turned == &mid ? 1 : 2] = st.yaw;
    const std::string what = st.turned->gameObject().name() + " to " + std::to_string(st.yaw);
    const Vec3 facing = dir(yaw[0] + yaw[1] + yaw[2]);
    const Vec3 at = dir(yaw[0]) + dir(yaw[0] + yaw[1]);
    // Checked in both orders: whichever is read first must not leave the other stale.
    if (st.before == kRotation) {
      EXPECT_TRUE(Near(leaf.position(), at)) << what;
    }
    EXPECT_TRUE(Near(leaf.forward(), facing)) << what;
    EXPECT_TRUE(Near(leaf.position(), at)) << what;
    EXPECT_TRUE(Near(glm::normalize(Vec3(leaf.localToWorld()[2])), facing)) << what;
    EXPECT_TRUE(Near(mid.forward(), dir(yaw[0] + yaw[1]))) << what;
  }
}

TEST(Transform, ReparentKeepsWorldPoseAndRefusesCycles) {
  Scene s;
  Transform& a = s.CreateObject("a")->transform();
  Transform& b = s.CreateObject("b")->transform();
  a.SetPosition({1, 2, 3});
  b.SetPosition({-5, 0, 0});
  b.SetLocalScale({2, 2, 2});
  a.SetParent(&b, true);
  EXPECT_TRUE(Near(a.position(), {1, 2, 3}));
  EXPECT_TRUE(Near(a.lossyScale(), {1, 1, 1}));
  b.SetParent(&a);  // would make a cycle
  EXPECT_EQ(b.parent(), nullptr);
  a.SetParent(nullptr, false);
  EXPECT_TRUE(Near(a.position(), a.localPosition()));
}

TEST(Transform, DeactivatingParentDeactivatesSubtree) {
  Scene s;
  GameObject* root = s.CreateObject("root");
  GameObject* mid = s.CreateObject("mid", &root->transform());
  GameObject* leaf = s.CreateObject("leaf", &mid->transform());
  root->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_EQ(s.Find("leaf"), nullptr);
  leaf->transform().SetParent(nullptr);
  EXPECT_TRUE(leaf->activeInHierarchy()) << "leaving an inactive parent re-activates";
}

}  // namespace
}  // namespace zn
