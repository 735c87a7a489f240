/*
 * Checks how an animator plays states: key sampling, fades, layers, blend trees, disabling and
 * root motion. The tests build a controller in code, attach it to a small object tree, step the 60
 * Hz virtual clock and read the pose back from the transforms. Most clips hold a constant yaw, so
 * the yaw of a bone directly shows how much of each clip went into it. Clip tracks find their
 * bones by object name, so the names in the tree and in the clips must agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

using testing::AnimScene;
using testing::YawOf;

// Members initialise in declaration order, and each initialiser uses the ones above it, so the
// scene must stay first and the animator after the root. The child is named "Bone" because that is
// the track YawClip writes.
struct Rig {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  GameObject* bone = s.scene.CreateObject("Bone", &root->transform());
  Animator* anim = root->AddComponent<Animator>();
  explicit Rig(ControllerHandle c) { anim->SetController(std::move(c)); }
};

// The two clips hold 0° and 90°, so during a fade the bone's yaw divided by 90 is the weight of
// "Once". Their lengths differ, 1 s and 2 s, which tells apart times normalised by one or the
// other.
std::shared_ptr<AnimatorController> LoopAndOnce() {
  auto c = std::make_shared<AnimatorController>("states");
  int l = c->AddLayer("Base Layer");
  c->AddState(l, "Loop", testing::YawClip("loop", 0.0f, 1.0f, true));
  c->AddState(l, "Once", testing::YawClip("once", 90.0f, 2.0f, false));
  return c;
}

// Position tracks of two bones, keyed at the same times in one clip and at times of their own
// in the other; each bone lands on the straight line between its own keys around the time
// played (a clip looks its keys up once for all its tracks only when they share their times).
TEST(AnimatorStates, TracksSampleBetweenTheirOwnKeys) {
  ClipBuilder shared("shared", 1.0f, false), own("own", 1.0f, false);
  shared.Pos("A", 0.0f, {0, 0, 0}).Pos("A", 0.5f, {1, 0, 0}).Pos("A", 1.0f, {1, 0, 0});
  shared.Pos("B", 0.0f, {0, 0, 0}).Pos("B", 0.5f, {0, 2, 0}).Pos("B", 1.0f, {0, 0, 0});
  own.Pos("A", 0.0f, {0, 0, 0}).Pos("A", 1.0f, {1, 0, 0});
  own.Pos("B", 0.0f, {0, 0, 0}).Pos("B", 0.25f, {0, 1, 0}).Pos("B", 1.0f, {0, 1, 0});
  auto c = std::make_shared<AnimatorController>("tracks");
  int l = c->AddLayer("Base Layer");
  c->AddState(l, "Shared", shared.Build());
  c->AddState(l, "Own", own.Build());
  struct Case {
    const char* state;
    int frames;  // at 60 Hz from the start of the state
    Vec3 a, b;
  };
  // Worked from the keys: 18 frames are 0.3 s, 0.6 of the way to the key at 0.5 s, giving A 0.6
  // and B 0.6 × 2 = 1.2. In "Own", 12 frames are 0.2 s, 0.8 of the way to B's key at 0.25 s. The
  // 75 frames run to 1.25 s, past the end of a clip that does not loop, so the last keys must
  // hold.
  const Case cases[] = {
      {"Shared", 18, {0.6f, 0, 0}, {0, 1.2f, 0}}, {"Shared", 45, {1, 0, 0}, {0, 1.0f, 0}},
      {"Own", 12, {0.2f, 0, 0}, {0, 0.8f, 0}},     {"Own", 18, {0.3f, 0, 0}, {0, 1, 0}},
      {"Own", 75, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    // A new scene for each case starts the state at time 0, which the frame counts rely on.
    AnimScene s;
    GameObject* root = s.scene.CreateObject("root");
    Transform& a = s.scene.CreateObject("A", &root->transform())->transform();
    Transform& b = s.scene.CreateObject("B", &root->transform())->transform();
    Animator* anim = root->AddComponent<Animator>();
    anim->SetController(c);
    anim->Play(k.state);
    s.Frames(k.frames);
    const std::string what = std::string(k.state) + " after " + std::to_string(k.frames) + " frames";
    EXPECT_LT(glm::length(a.localPosition() - k.a), 1e-3f) << what;
    EXPECT_LT(glm::length(b.localPosition() - k.b), 1e-3f) << what;
  }
}

TEST(AnimatorStates, CrossFadeReachesTargetAndNormalizedTimeRunsZeroToOne) {
  Rig r(LoopAndOnce());
  r.s.Seconds(0.5f);
  // The duration is a fraction of the current state's length, so the fade lasts 0.25 s, or 15
  // frames.
  r.anim->CrossFade("Once", 0.25f);  // a quarter of the 1 s loop
  r.s.Frames(1);
  EXPECT_TRUE(r.anim->IsInTransition(0));
  EXPECT_TRUE(r.anim->GetNextStateInfo(0).IsName("Once"));
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Loop"));
  // Half-way through the fade the bone is half-way between the two clips.
  r.s.Frames(7);
  // Eight of 15 frames have run and each turns the bone by 6°, so the tolerance allows one frame
  // either way.
  EXPECT_NEAR(YawOf(r.bone->transform()), 45.0f, 6.0f);
  // These bring the total to 16 frames, one past the end of the fade.
  r.s.Frames(8);
  ASSERT_FALSE(r.anim->IsInTransition(0));
  AnimatorStateInfo info = r.anim->GetCurrentStateInfo(0);
  EXPECT_TRUE(info.IsName("Once"));
  EXPECT_TRUE(info.IsName("Base Layer.Once"));
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_NEAR(YawOf(r.bone->transform()), 90.0f, 0.1f);
  // Normalised time grows monotonically and passes 1 when the 2 s clip has played through.
  float prev = info.normalizedTime;
  double reachedAt = -1.0;
  // Steps back over the 1 + 7 + 8 frames run since CrossFade, because the incoming state's clock
  // starts with the fade and not when the fade ends.
  const double fadeStart = r.s.scene.time().time - 16.0 / 60.0;
  // 150 more frames take the state to about 2.8 s, so the strict growth is also checked beyond 1,
  // where the clip itself is held at its end.
  for (int i = 0; i < 150; ++i) {
    r.s.Frames(1);
    float n = r.anim->GetCurrentStateInfo(0).normalizedTime;
    EXPECT_GT(n, prev);
    if (reachedAt < 0.0 && n >= 1.0f) reachedAt = r.s.scene.time().time;
    prev = n;
  }
  EXPECT_NEAR(reachedAt - fadeStart, 2.0, 1.5 / 60.0);
}

TEST(AnimatorStates, FixedTimeFadeAndRestartOfTheSameState) {
  Rig r(LoopAndOnce());
  r.s.Frames(1);
  // Here the duration is in seconds: 30 frames, of which 27 have run at the first check and 33 at
  // the second.
  r.anim->CrossFadeInFixedTime("Once", 0.5f);
  r.s.Seconds(0.45f);
  EXPECT_TRUE(r.anim->IsInTransition(0));
  r.s.Seconds(0.1f);
  EXPECT_FALSE(r.anim->IsInTransition(0));
  // 0.55 s into a 2 s clip is about 0.275, so the time spent fading counts.
  EXPECT_GT(r.anim->GetCurrentStateInfo(0).normalizedTime, 0.2f);
  // Fading a state to itself at once restarts it from 0.
  r.anim->CrossFade("Once", 0.0f, 0, 0.0f);
  // Read before another frame runs, so the restart has to take effect within the call itself.
  EXPECT_NEAR(r.anim->GetCurrentStateInfo(0).normalizedTime, 0.0f, 1e-6f);
  r.s.Frames(1);
  // One frame of 1/60 s in a 2 s clip is 1/120 of its length.
  EXPECT_NEAR(r.anim->GetCurrentStateInfo(0).normalizedTime, 1.0f / 120.0f, 1e-4f);
  // Unknown states and layers are ignored.
  r.anim->CrossFade("Nope", 0.0f);
  // The state exists but the controller has a single layer, so the layer index alone makes this
  // call invalid.
  r.anim->Play("Loop", 7);
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Once"));
}

TEST(AnimatorStates, LayersOverrideByMaskAndAdd) {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  GameObject* hips = s.scene.CreateObject("Hips", &root->transform());
  GameObject* arm = s.scene.CreateObject("RightUpperArm", &hips->transform());
  // Set before the animator is added. The 10° rest angle differs from every angle the clips give
  // the arm, so a pose left at rest would show up.
  arm->transform().SetLocalRotation(Euler(0, 10, 0));  // rest pose
  auto c = std::make_shared<AnimatorController>("layers");
  int base = c->AddLayer("Base Layer");
  ClipBuilder both("both", 1.0f, true);
  both.Rot("Hips", 0, Vec3(0, 20, 0)).Rot("RightUpperArm", 0, Vec3(0, 30, 0));
  c->AddState(base, "Both", both.Build());
  int over = c->AddLayer("Arms", 1.0f, LayerBlending::Override, kGroupArms);
  ClipBuilder all("all", 1.0f, true);
  all.Rot("Hips", 0, Vec3(0, 80, 0)).Rot("RightUpperArm", 0, Vec3(0, 70, 0));
  c->AddState(over, "All", all.Build());
  // The layer covers all bones, yet its clip has only a "Hips" track, so the arm must keep the 70°
  // from the layer below. The hips get 20 + 0.5 × 40 = 40°.
  int add = c->AddLayer("Add", 0.5f, LayerBlending::Additive, kGroupAll);
  ClipBuilder lean("lean", 1.0f, true);
  lean.Rot("Hips", 0, Vec3(0, 40, 0));  // rest 0: adds 40 × weight
  c->AddState(add, "Lean", lean.Build());
  auto* a = root->AddComponent<Animator>();
  a->SetController(c);
  s.Frames(1);
  // The arm layer's mask keeps it off the hips; the additive layer adds half of 40°.
  EXPECT_NEAR(testing::YawOf(hips->transform()), 40.0f, 0.1f);
  EXPECT_NEAR(testing::YawOf(arm->transform()), 70.0f, 0.1f);
  a->SetLayerWeight(over, 0.5f);
  a->SetLayerWeight(add, 0.0f);
  s.Frames(1);
  // With the additive layer at weight 0 only the base layer's 20° is left on the hips.
  EXPECT_NEAR(testing::YawOf(hips->transform()), 20.0f, 0.1f);
  // Half weight puts the arm midway between the base layer's 30° and the override's 70°. YawOf
  // reads the local rotation, so the hips' yaw does not enter.
  EXPECT_NEAR(testing::YawOf(arm->transform()), 50.0f, 0.5f);
}

TEST(AnimatorStates, BlendTreesWeighByParameters) {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  GameObject* bone = s.scene.CreateObject("Bone", &root->transform());
  auto c = std::make_shared<AnimatorController>("trees");
  c->AddFloat("x");
  c->AddFloat("y");
  int l = c->AddLayer("Base Layer");
  BlendTree one;
  one.parameterX = c->FindParameter("x");
  // Each child holds a clip, its threshold on x and a 2D position, which this one-parameter tree
  // leaves empty.
  one.children = {{testing::YawClip("a", 0), 0.0f, {}}, {testing::YawClip("b", 60), 1.0f, {}}};
  c->AddBlendState(l, "One", one);
  BlendTree two;
  two.kind = BlendTree::Kind::Freeform2D;
  two.parameterX = c->FindParameter("x");
  two.parameterY = c->FindParameter("y");
  two.children = {{testing::YawClip("c", 0), 0, {0, 0}}, {testing::YawClip("f", 40), 0, {0, 1}},
                  {testing::YawClip("r", 80), 0, {1, 0}}, {testing::YawClip("l", -80), 0, {-1, 0}}};
  c->AddBlendState(l, "Two", two);
  auto* a = root->AddComponent<Animator>();
  a->SetController(c);
  struct Case {
    const char* state;
    float x, y, yaw;
  };
  // In "One", x = 0.25 gives 0.25 × 60 = 15°, and x outside the 0 to 1 thresholds is held at the
  // nearer child. In "Two", (0, 0.5) lies midway between the 0° and 40° children, giving 20°.
  const Case cases[] = {{"One", 0.25f, 0, 15}, {"One", 2.0f, 0, 60}, {"One", -1.0f, 0, 0},
                        {"Two", 0, 1, 40},     {"Two", 1, 0, 80},    {"Two", -1, 0, -80},
                        {"Two", 0, 0, 0},      {"Two", 0, 0.5f, 20}};
  for (const Case& k : cases) {
    a->Play(k.state);
    a->SetFloat("x", k.x);
    a->SetFloat("y", k.y);
    s.Frames(1);
    EXPECT_NEAR(YawOf(bone->transform()), k.yaw, 1.0f) << k.state << " " << k.x << "," << k.y;
  }
  // One weight per child of the tree. The point lies off both axes, where more than two children
  // may share the weight, and the sum must still be 1.
  float w[4];
  two.ComputeWeights(0.3f, 0.4f, w);
  EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
}

TEST(AnimatorStates, DisabledAnimatorLeavesThePoseAlone) {
  Rig r(LoopAndOnce());
  r.anim->Play("Once");
  r.s.Frames(1);
  r.anim->SetEnabled(false);
  // Posed by hand to an angle neither clip holds, so a write by the disabled animator would be
  // noticed.
  r.bone->transform().SetLocalRotation(Euler(0, -30, 0));
  float before = r.anim->GetCurrentStateInfo(0).normalizedTime;
  r.s.Frames(10);
  EXPECT_NEAR(YawOf(r.bone->transform()), -30.0f, 0.01f);
  EXPECT_FLOAT_EQ(r.anim->GetCurrentStateInfo(0).normalizedTime, before);
  r.anim->SetEnabled(true);
  r.s.Frames(1);
  // "Once" holds 90° throughout, so the result does not depend on where its time resumed.
  EXPECT_NEAR(YawOf(r.bone->transform()), 90.0f, 0.1f);
}

TEST(AnimatorStates, RootMotionMovesTheObjectOnlyWhenApplied) {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  s.scene.CreateObject("Bone", &root->transform());
  root->transform().SetRotation(Euler(0, 90, 0));  // facing +X
  auto c = std::make_shared<AnimatorController>("root");
  int l = c->AddLayer("Base Layer");
  ClipBuilder walk("walk", 1.0f, true);
  // The velocity is in the object's own frame: 2 m/s along its forward, which the 90° yaw turns
  // into world +X, so one second moves x by 2.
  walk.Rot("Bone", 0, Vec3(0)).RootVelocity(Vec3(0, 0, 2));
  c->AddState(l, "Walk", walk.Build());
  auto* a = root->AddComponent<Animator>();
  a->SetController(c);
  s.Seconds(1.0f);
  // Root motion is off until asked for, so a second of walking leaves the object at the origin.
  EXPECT_NEAR(glm::length(root->transform().position()), 0.0f, 1e-6f);
  a->applyRootMotion = true;
  s.Seconds(1.0f);
  EXPECT_NEAR(root->transform().position().x, 2.0f, 0.01f);
  EXPECT_NEAR(root->transform().position().z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace zn
