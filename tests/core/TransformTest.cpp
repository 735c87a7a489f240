#include <gtest/gtest.h>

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
