#include <gtest/gtest.h>

#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

using testing::AnimScene;

std::shared_ptr<AnimatorController> TwoStates() {
  auto c = std::make_shared<AnimatorController>("test");
  c->AddFloat("speed");
  c->AddInt("mode");
  c->AddBool("flag");
  c->AddTrigger("go");
  int l = c->AddLayer("Base Layer");
  int a = c->AddState(l, "A", testing::YawClip("a", 0.0f));
  int b = c->AddState(l, "B", testing::YawClip("b", 90.0f, 0.5f, false));
  auto& ab = c->AddTransition(l, a, b, 0.0f);
  c->AddCondition(ab, "go", ConditionMode::If);
  auto& ba = c->AddTransition(l, b, a, 0.0f);
  ba.hasExitTime = true;
  ba.exitTime = 1.0f;
  return c;
}

struct Rig {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  GameObject* bone = s.scene.CreateObject("Bone", &root->transform());
  Animator* anim = root->AddComponent<Animator>();
  explicit Rig(ControllerHandle c) { anim->SetController(std::move(c)); }
};

TEST(AnimatorParameters, NameAndHashAddressTheSameValue) {
  Rig r(TwoStates());
  Animator& a = *r.anim;
  EXPECT_EQ(Animator::StringToHash("vertical"), AnimatorHash("vertical"));
  EXPECT_NE(Animator::StringToHash("vertical"), Animator::StringToHash("horizontal"));
  EXPECT_NE(Animator::StringToHash("Flame"), Animator::StringToHash("flame"));

  a.SetFloat("speed", 0.7f);
  EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("speed")), 0.7f);
  a.SetFloat(Animator::StringToHash("speed"), 0.25f);
  EXPECT_FLOAT_EQ(a.GetFloat("speed"), 0.25f);
  a.SetInteger(Animator::StringToHash("mode"), 3);
  EXPECT_EQ(a.GetInteger("mode"), 3);
  a.SetBool("flag", true);
  EXPECT_TRUE(a.GetBool(Animator::StringToHash("flag")));
  a.SetTrigger(Animator::StringToHash("go"));
  EXPECT_TRUE(a.GetBool("go"));
  a.ResetTrigger("go");
  EXPECT_FALSE(a.GetBool("go"));
  // Wrong type or unknown name: ignored, reads as zero.
  a.SetInteger("speed", 9);
  EXPECT_FLOAT_EQ(a.GetFloat("speed"), 0.25f);
  a.SetFloat("nothing", 1.0f);
  EXPECT_EQ(a.GetFloat("nothing"), 0.0f);
}

TEST(AnimatorParameters, DampedFloatApproachesTargetOverDampTime) {
  for (float damp : {0.15f, 0.2f, 0.5f}) {
    Rig r(TwoStates());
    const float dt = 1.0f / 60.0f;
    float prev = 0.0f, half = -1.0f;
    for (int i = 1; i <= 300; ++i) {
      r.anim->SetFloat("speed", 1.0f, damp, dt);
      float v = r.anim->GetFloat("speed");
      EXPECT_GE(v, prev) << "damp " << damp;  // no overshoot, no wobble
      EXPECT_LE(v, 1.0f + 1e-5f);
      if (half < 0.0f && v >= 0.5f) half = i * dt;
      prev = v;
    }
    // Critically damped: half-way after about 0.84 of the damp time.
    EXPECT_NEAR(half / damp, 0.84f, 0.12f) << "damp " << damp;
    EXPECT_NEAR(prev, 1.0f, 1e-3f);
    // Damping toward a lower target comes back down the same way.
    for (int i = 0; i < 300; ++i) r.anim->SetFloat("speed", 0.0f, damp, dt);
    EXPECT_NEAR(r.anim->GetFloat("speed"), 0.0f, 1e-3f);
  }
}

TEST(AnimatorParameters, TriggerFiresOneTransitionAndResets) {
  Rig r(TwoStates());
  r.s.Frames(2);
  ASSERT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
  r.anim->SetTrigger("go");
  r.anim->SetTrigger("go");  // set twice: still one transition
  r.s.Frames(1);
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
  EXPECT_FALSE(r.anim->GetBool("go"));
  // B plays through (0.5 s) and returns to A; the consumed trigger does not send it back.
  r.s.Seconds(0.6f);
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
  r.s.Seconds(1.0f);
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
  // A trigger set while no transition tests it waits: B's own exit does not consume it,
  // and back in A it sends the layer to B once more.
  r.anim->SetTrigger("go");
  r.s.Frames(1);
  ASSERT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
  r.s.Seconds(0.1f);
  r.anim->SetTrigger("go");
  r.s.Seconds(0.2f);
  EXPECT_TRUE(r.anim->GetBool("go"));
  r.s.Seconds(0.3f);
  EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
  EXPECT_FALSE(r.anim->GetBool("go"));
}

TEST(AnimatorParameters, ConditionModesCompareAsDeclared) {
  struct Case {
    ConditionMode mode;
    float threshold;
    float value;
    bool fires;
  };
  const Case cases[] = {
      {ConditionMode::Greater, 0.5f, 0.6f, true}, {ConditionMode::Greater, 0.5f, 0.5f, false},
      {ConditionMode::Less, 0.5f, 0.4f, true},    {ConditionMode::Less, 0.5f, 0.5f, false},
      {ConditionMode::Equals, 2.0f, 2.0f, true},  {ConditionMode::Equals, 2.0f, 3.0f, false},
      {ConditionMode::NotEqual, 2.0f, 3.0f, true}, {ConditionMode::NotEqual, 2.0f, 2.0f, false},
  };
  for (const Case& k : cases) {
    auto c = std::make_shared<AnimatorController>("cond");
    bool isInt = k.mode == ConditionMode::Equals || k.mode == ConditionMode::NotEqual;
    isInt ? c->AddInt("p") : c->AddFloat("p");
    int l = c->AddLayer("Base Layer");
    int a = c->AddState(l, "A", testing::YawClip("a", 0));
    int b = c->AddState(l, "B", testing::YawClip("b", 90));
    c->AddCondition(c->AddTransition(l, a, b, 0.0f), "p", k.mode, k.threshold);
    Rig r(c);
    if (isInt) r.anim->SetInteger("p", static_cast<int>(k.value));
    else r.anim->SetFloat("p", k.value);
    r.s.Frames(1);
    EXPECT_EQ(r.anim->GetCurrentStateInfo(0).IsName("B"), k.fires)
        << static_cast<int>(k.mode) << " " << k.threshold << " " << k.value;
  }
}

// A template builds its objects inside a batch, where creation callbacks wait for the end:
// what it sets on the animator meanwhile must still be there when play starts.
TEST(AnimatorParameters, ValuesSetBeforeTheCreationCallbackAreKept) {
  AnimScene s;
  s.scene.BeginBatch();
  GameObject* root = s.scene.CreateObject("root");
  s.scene.CreateObject("Bone", &root->transform());
  auto* anim = root->AddComponent<Animator>(TwoStates());
  anim->SetFloat("speed", 2.5f);
  anim->SetBool("flag", true);
  anim->SetTrigger("go");
  s.scene.EndBatch();
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 2.5f);
  EXPECT_TRUE(anim->GetBool("flag"));
  s.Frames(1);
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("B"));
  // Rebinding after the tree changed keeps values and the playing state.
  anim->Rebind();
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 2.5f);
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("B"));
}

}  // namespace
}  // namespace zn
