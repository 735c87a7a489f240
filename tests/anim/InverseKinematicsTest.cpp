/*
 * Poses a small humanoid through whole animation frames and checks where the right arm and the
 * head end up. A test writes goals into the hook component and runs a frame; the Animator then
 * calls the hook's OnIK, which passes the goals back to be solved over the idle pose. A goal
 * written after a frame therefore shows only in the next one. The clamp test skips this loop and
 * calls the look-at solver on the skeleton directly.
 */
#include <gtest/gtest.h>

#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/LookAtSolver.h"
#include "engine/anim/TwoBoneIK.h"
#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

using testing::AnimScene;

/// Puts the right hand and the look-at on goals from the IK callback and records the order
/// of the late callbacks.
class HandGoal : public Component {
 public:
  Vec3 goal{0.0f};
  Quat goalRotation{1, 0, 0, 0};
  float weight = 1.0f;
  Vec3 look{0.0f};
  // Zero by default, so in the hand tests no look-at turns the chest and moves the shoulder their
  // goals are measured from.
  float lookWeight = 0.0f;
  std::vector<int> order;  // −1 root motion, else the IK layer
  void OnRootMotion() override { order.push_back(-1); }
  void OnIK(int layer) override {
    order.push_back(layer);
    Animator* a = gameObject().GetComponent<Animator>();
    a->SetIKPosition(AvatarIKGoal::RightHand, goal);
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    a->SetIKRotation(AvatarIKGoal::RightHand, goalRotation);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
    a->SetLookAtPosition(look);
    a->SetLookAtWeight(lookWeight, 0.3f, 1.0f, 1.0f, 0.0f);
  }
};

// Members are built in declaration order and use earlier ones: scene, model, bones, then the
// components. Reordering them would read a member that is not built yet.
struct Humanoid {
  AnimScene s;
  GameObject* model = s.scene.CreateObject("Model");
  HumanoidSkeleton skel = HumanoidSkeleton::Build(s.scene, model->transform(), HumanoidProportions{});
  HandGoal* hook = model->AddComponent<HandGoal>();
  Animator* anim = model->AddComponent<Animator>();
  Humanoid() {
    auto c = std::make_shared<AnimatorController>("ik");
    // The last argument decides whether a layer gets OnIK: true for 0 and 2, false for 1, which is
    // the gap the callback order check expects.
    c->AddLayer("Base Layer", 1, LayerBlending::Override, kGroupAll, true);
    c->AddLayer("Second", 1, LayerBlending::Override, kGroupAll, false);
    c->AddLayer("Third", 1, LayerBlending::Override, kGroupAll, true);
    ClipBuilder idle("idle", 1.0f, true);
    idle.Rot(HumanBone::RightLowerArm, 0, Vec3(-30, 0, 0)).Rot(HumanBone::Head, 0, Vec3(0));
    c->AddState(0, "Idle", idle.Build());
    anim->SetController(c);
  }
  Transform& bone(HumanBone b) { return *anim->GetBoneTransform(b); }
};

TEST(InverseKinematics, HandReachesReachableGoalsWithinOneCentimetre) {
  Humanoid h;
  ASSERT_TRUE(h.anim->isHuman());
  const Vec3 shoulder = h.bone(HumanBone::RightUpperArm).position();
  // Two segments of 0.28 and 0.25 m can span distances from 0.03 to 0.53 m. All goals lie within
  // that; the farthest, (0.1, -0.5, 0), is about 0.51 m from the shoulder.
  const Vec3 goals[] = {shoulder + Vec3(0, 0, 0.45f),   shoulder + Vec3(0.2f, -0.3f, 0.2f),
                        shoulder + Vec3(-0.3f, 0, 0.2f), shoulder + Vec3(0, 0.35f, 0.1f),
                        shoulder + Vec3(0.1f, -0.5f, 0), shoulder + Vec3(0, 0, -0.3f)};
  for (Vec3 g : goals) {
    h.hook->goal = g;
    h.hook->goalRotation = Euler(0, 90, 0);
    h.s.Frames(1);
    EXPECT_LT(Distance(h.bone(HumanBone::RightHand).position(), g), 0.01f);
    EXPECT_LT(Angle(h.bone(HumanBone::RightHand).rotation(), Euler(0, 90, 0)), 0.5f);
    // The limb keeps its segment lengths.
    EXPECT_NEAR(Distance(h.bone(HumanBone::RightUpperArm).position(), h.bone(HumanBone::RightLowerArm).position()), 0.28f, 1e-4f);
    EXPECT_NEAR(Distance(h.bone(HumanBone::RightLowerArm).position(), h.bone(HumanBone::RightHand).position()), 0.25f, 1e-4f);
  }
}

TEST(InverseKinematics, UnreachableGoalGetsTheStraightenedLimbPointingAtIt) {
  Humanoid h;
  const Vec3 shoulder = h.bone(HumanBone::RightUpperArm).position();
  const float reach = 0.28f + 0.25f;
  for (Vec3 dir : {Vec3(0, 0, 1), Vec3(1, 0.5f, 0.3f), Vec3(0, -1, 0)}) {
    Vec3 g = shoulder + glm::normalize(dir) * 2.0f;
    h.hook->goal = g;
    h.s.Frames(1);
    Vec3 hand = h.bone(HumanBone::RightHand).position();
    // A hand 2 - 0.53 = 1.47 m from the goal and 0.53 m from the shoulder must lie on the line
    // between them, so the two checks together prove both stretch and direction.
    EXPECT_NEAR(Distance(hand, g), 2.0f - reach, 0.01f);
    EXPECT_NEAR(Distance(hand, shoulder), reach, 0.005f);
  }
  // Weight 0 leaves the animated pose.
  h.hook->weight = 0.0f;
  h.s.Frames(1);
  Transform& lower = h.bone(HumanBone::RightLowerArm);
  EXPECT_LT(Angle(lower.localRotation(), Euler(-30, 0, 0)), 0.1f);
}

TEST(InverseKinematics, LookAtTurnsTheHeadToThePointAndCallbacksRunInOrder) {
  Humanoid h;
  Transform& head = h.bone(HumanBone::Head);
  h.s.Frames(1);
  // The offset is (3, 0.9, 3), about 46° off forward.
  const Vec3 target = head.position() + Vec3(1.0f, 0.3f, 1.0f) * 3.0f;
  h.hook->look = target;
  h.hook->lookWeight = 1.0f;
  h.s.Frames(1);
  EXPECT_LT(Angle(head.forward(), target - head.position()), 1.0f);
  // The body share turned the chest part of the way, not all of it.
  float chestTurn = Angle(h.bone(HumanBone::Chest).forward(), kForward);
  EXPECT_GT(chestTurn, 3.0f);
  EXPECT_LT(chestTurn, 40.0f);
  // Half weight turns about half-way.
  h.hook->lookWeight = 0.5f;
  h.s.Frames(1);
  float full = Angle(kForward, target - head.position());
  float now = Angle(head.forward(), target - head.position());
  // With full near 46° the accepted range is roughly 14° to 32°. A head still turned from the
  // full-weight frame would read near 0° and fail, so the turn must start afresh from the animated
  // pose.
  EXPECT_GT(now, full * 0.3f);
  EXPECT_LT(now, full * 0.7f);
  // Root motion first, then one OnIK per layer that asks for it (0 and 2), every frame.
  h.hook->order.clear();
  h.s.Frames(2);
  EXPECT_EQ(h.hook->order, (std::vector<int>{-1, 0, 2, -1, 0, 2}));
}

TEST(InverseKinematics, LookAtClampLimitsTheTurn) {
  AnimScene s;
  GameObject* model = s.scene.CreateObject("Model");
  HumanoidSkeleton skel = HumanoidSkeleton::Build(s.scene, model->transform(), HumanoidProportions{});
  Transform& head = skel.bone(HumanBone::Head)->transform();
  // The 0.2 m sideways gives the turn a definite side; straight behind, left and right would be
  // equally short.
  const Vec3 behind = head.position() + Vec3(0.2f, 0, -3.0f);  // about 176° off
  LookAtSolver::Bones bones{&skel.bone(HumanBone::Spine)->transform(), &skel.bone(HumanBone::Chest)->transform(),
                            &skel.bone(HumanBone::Neck)->transform(), &head};
  LookAtSolver::Solve(bones, behind, 1.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_NEAR(Angle(head.forward(), kForward), 90.0f, 1.0f);
}

}  // namespace
}  // namespace zn
