#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "demos/AnimTestScene.h"
#include "demos/DemoScenes.h"
#include "engine/scenes/Runtime.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/anim/RagdollRig.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace zn {
namespace {

Animator* AnimatorOf(Scene& scene, const char* character) {
  GameObject* root = scene.Find(character);
  return root ? root->GetComponentInChildren<Animator>() : nullptr;
}

// What the test scene shows, measured: the aiming character's hands on the rifle's grips and
// its head and rifle on the moving marker every frame, the five punches thrown in turn, and
// the rag doll lying on the ground.
TEST(AnimTestScene, RifleHeldAndAimedPunchesThrownRagdollLying) {
  // --scene anim without the window: physics and animation, as the program loads it.
  RuntimeDef def;
  def.renderer = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime rt(def, demos::DemoScenes());
  ASSERT_TRUE(rt.LoadScene("anim"));
  Scene& scene = rt.scene();
  FrameLoop& loop = rt.loop();

  Animator* aimer = AnimatorOf(scene, "Aimer");
  GameObject* grip = scene.Find("Grip");
  GameObject* fore = scene.Find("ForeGrip");
  GameObject* rifle = scene.Find("Rifle");
  GameObject* marker = scene.Find("Aim Marker");
  ASSERT_TRUE(aimer && grip && fore && rifle && marker);
  Animator* puncher = AnimatorOf(scene, "Puncher");
  ASSERT_NE(puncher, nullptr);
  std::set<std::string> blows;
  float worstHand = 0.0f, worstHead = 0.0f, worstRifle = 0.0f;
  for (int f = 0; f < 330; ++f) {
    loop.RunFrame();
    for (int p = 0; p < 5; ++p) {
      const std::string name = "Punch" + std::to_string(p);
      if (puncher->GetCurrentStateInfo(kFightLayer).IsName(name)) blows.insert(name);
    }
    if (f < 30) continue;  // the aim pivot swings onto the marker first
    worstHand = std::max(worstHand, Distance(aimer->GetBoneTransform(HumanBone::RightHand)->position(), grip->transform().position()));
    worstHand = std::max(worstHand, Distance(aimer->GetBoneTransform(HumanBone::LeftHand)->position(), fore->transform().position()));
    const Transform* head = aimer->GetBoneTransform(HumanBone::Head);
    worstHead = std::max(worstHead, Angle(head->forward(), marker->transform().position() - head->TransformPoint(Vec3(0, 0.12f, 0))));
    worstRifle = std::max(worstRifle, Angle(rifle->transform().forward(), marker->transform().position() - rifle->transform().position()));
  }
  EXPECT_EQ(blows.size(), 5u);  // every punch variant thrown in turn
  EXPECT_LT(worstHand, 0.01f);
  EXPECT_LT(worstHead, 10.0f);
  EXPECT_LT(worstRifle, 12.0f);

  GameObject* faller = scene.Find("Faller");
  RagdollRig* rig = faller ? faller->GetComponentInChildren<RagdollRig>() : nullptr;
  ASSERT_TRUE(rig && rig->limp());
  EXPECT_LT(rig->pelvis()->position().y, 0.35f);
  for (const auto& part : rig->parts()) {
    EXPECT_GT(part.body->transform().position().y, -0.05f) << HumanBoneName(part.bone);
    EXPECT_LT(part.body->transform().position().y, 0.6f) << HumanBoneName(part.bone);
  }
}

}  // namespace
}  // namespace zn
