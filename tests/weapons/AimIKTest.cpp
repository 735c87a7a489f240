#include "character/AnimatorHook.h"
#include "character/LeftArmIK.h"
#include "engine/anim/Animator.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/WeaponHook.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

// Drives the player's controller by hand: fixed facing, an aim point, aim and walk flags.
class HandDriver : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  zn::Vec3 aimOffset{0, 1.4f, 10};  // from the feet, in the character's frame
  bool aiming = true;
  float walk = 0;
  void OnFrame() override {
    StatesManager* s = states.get();
    if (!s) return;
    s->states.isAiming = aiming;
    s->inp.vertical = walk;
    s->inp.moveAmount = walk;
    s->inp.aimPosition = s->transform().position() + s->transform().rotation() * aimOffset;
    s->Tick(time().deltaTime);
  }
};

HandDriver* TakeOver(CombatStage& st) {
  st.Settle();
  st.ih->SetEnabled(false);
  auto* d = st.player->gameObject().AddComponent<HandDriver>();
  d->states = st.player;
  return d;
}

TEST(AimIK, LookAndHandFollowTheAngleRules) {
  struct Case {
    float yaw;  // aim direction from the character's forward, degrees
    float look, hand;
  };
  // Look-at below 76°, right hand on its target at or below 60° while aiming.
  const Case cases[] = {{0, 1, 1}, {45, 1, 1}, {58, 1, 1}, {65, 1, 0}, {74, 1, 0}, {80, 0, 0}, {150, 0, 0}};
  for (const Case& c : cases) {
    CombatStage st(nullptr, true);
    HandDriver* d = TakeOver(st);
    const float r = zn::kDeg2Rad * c.yaw;
    d->aimOffset = zn::Vec3(std::sin(r) * 10, 0, std::cos(r) * 10);  // level with the feet: the angle is the yaw
    st.Frames(120);
    AnimatorHook* h = st.player->a_hook.get();
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->l_weight, c.look, 0.02f) << c.yaw;
    EXPECT_NEAR(h->m_h_weight, c.hand, 0.02f) << c.yaw;
  }
}

TEST(AimIK, InteractionDropsAllWeightsAndIdleReleasesTheLeftHand) {
  CombatStage st(nullptr, true);
  HandDriver* d = TakeOver(st);
  st.Frames(60);
  AnimatorHook* h = st.player->a_hook.get();
  EXPECT_GT(h->m_h_weight, 0.9f);
  EXPECT_EQ(h->o_h_weight, 1.0f);
  // The pistol lets go with the left hand when not aiming; a rifle keeps it.
  d->aiming = false;
  st.Frames(2);
  EXPECT_EQ(h->o_h_weight, 0.0f);
  st.player->EquipRuntimeWeapon(11);
  st.Frames(2);
  EXPECT_EQ(h->m_h_weight, 0.0f);
  EXPECT_EQ(h->l_weight, 0.0f);
  EXPECT_EQ(h->o_h_weight, 0.0f);
  st.Frames(30);
  EXPECT_EQ(h->o_h_weight, 1.0f);
  // Fists: no grip, no right-hand IK.
  st.player->EquipRuntimeWeapon(0);
  st.Frames(30);
  EXPECT_TRUE(h->meleeWeapon);
  EXPECT_EQ(h->o_h_weight, 0.0f);
  EXPECT_FALSE(h->lh_target);
}

TEST(AimIK, TwoShotsCloseTogetherMakeOneRecoilOfAThirdOfASecond) {
  CombatStage st(nullptr, true);
  TakeOver(st);
  st.Frames(10);
  AnimatorHook* h = st.player->a_hook.get();
  const zn::Vec3 base = h->rh_target->transform().localPosition();
  h->RecoilAnim();
  st.Frames(5);  // 0.1 s
  h->RecoilAnim();
  EXPECT_EQ(h->recoils, 1);
  int frames = 5;
  while (h->recoilIsInit && frames < 100) {
    st.Frames(1);
    ++frames;
  }
  EXPECT_EQ(h->recoils, 1);
  EXPECT_NEAR(frames * 0.02f, 1.0f / 3.0f, 0.021f);
  // Back at the hand pose once it ends (the pistol's curves end at 0).
  EXPECT_LT(zn::Distance(h->rh_target->transform().localPosition(), base), 1e-4f);
}

// The recoil offsets follow the weapon's curves: rotation −90 × recoilY, kick recoilZ.
TEST(AimIK, RecoilFollowsTheCurves) {
  CombatStage st(nullptr, true);
  TakeOver(st);
  st.Frames(5);
  AnimatorHook* h = st.player->a_hook.get();
  const Weapon& w = *st.player->curWeapon.w_actual;
  h->RecoilAnim();
  st.Frames(3);
  const float t = h->recoilT;
  EXPECT_NEAR(t, 3 * 0.02f * 3.0f, 1e-4f);
  EXPECT_NEAR(h->offsetPosition.z, w.recoilZ.Evaluate(t), 1e-6f);
  EXPECT_NEAR(h->offsetRotation.x, -90.0f * w.recoilY.Evaluate(t), 1e-4f);
}

// While aiming, walking and recoiling, the right hand sits on its target and the left hand on
// the grip of the weapon where it is after the right hand moved.
TEST(AimIK, BothHandsStayOnTheirGrips) {
  for (int id : {1, 11, 5, 20}) {
    CombatStage st(nullptr, true);
    HandDriver* d = TakeOver(st);
    st.player->EquipRuntimeWeapon(id);
    st.Frames(60);
    d->walk = 1.0f;
    AnimatorHook* h = st.player->a_hook.get();
    zn::Animator* a = st.player->anim.get();
    zn::Transform* right = a->GetBoneTransform(zn::HumanBone::RightHand);
    zn::Transform* left = a->GetBoneTransform(zn::HumanBone::LeftHand);
    WeaponHook* hook = st.player->curWeapon.w_hook.get();
    ASSERT_TRUE(hook && hook->leftHandIK) << id;
    float worstRight = 0, worstLeft = 0, worstPoint = 0;
    for (int f = 0; f < 90; ++f) {
      const bool recoiling = h->recoilIsInit;
      if (f % 20 == 0) h->RecoilAnim();
      st.Frames(1);
      worstRight = std::max(worstRight, zn::Distance(right->position(), h->rh_target->transform().position()));
      worstLeft = std::max(worstLeft, zn::Distance(left->position(), hook->leftHandIK->transform().position()));
      // Out of the kick, the barrel points at the aim point.
      const zn::Transform& gun = st.player->curWeapon.m_instance->transform();
      if (!recoiling && !h->recoilIsInit)
        worstPoint = std::max(worstPoint, zn::Angle(gun.forward(), st.player->inp.aimPosition - gun.position()));
    }
    EXPECT_LT(worstRight, 0.01f) << id;
    EXPECT_LT(worstLeft, 0.01f) << id;
    EXPECT_LT(worstPoint, 8.0f) << id;
  }
}

}  // namespace
}  // namespace Zarnet

namespace Zarnet {
namespace {

// The customisation screen's stand-alone arm: a model with its own animator and no controller.
TEST(LeftArmIK, PutsTheLeftHandOnItsTargetAndTurnsTheHeadWhenAsked) {
  for (bool look : {false, true}) {
    CombatStage st;
    st.scene.BeginBatch();
    zn::GameObject* figure = st.scene.CreateObject("figure");
    figure->transform().SetPosition({20, 0, 0});
    zn::VisibleHumanoid body = zn::AddVisibleHumanoid(st.scene, *figure, zn::CharacterKind::Player,
                                                      zn::HumanoidLook::For(zn::CharacterKind::Player));
    auto* ik = body.model->AddComponent<LeftArmIK>();
    zn::GameObject* grip = st.scene.CreateObject("grip");
    grip->transform().SetPosition({19.9f, 1.15f, 0.3f});  // in front of the chest on its side, within reach
    zn::GameObject* aim = st.scene.CreateObject("aim");
    aim->transform().SetPosition({26, 1.6f, 3});  // off to the left and ahead
    st.scene.EndBatch();
    ik->InitArm(grip, look);
    ik->aim = aim;
    st.Frames(30);
    zn::Animator* a = ik->anim.get();
    ASSERT_TRUE(a);
    zn::Transform* hand = a->GetBoneTransform(zn::HumanBone::LeftHand);
    EXPECT_LT(zn::Distance(hand->position(), grip->transform().position()), 0.01f) << look;
    zn::Transform* head = a->GetBoneTransform(zn::HumanBone::Head);
    const float off = zn::Angle(head->forward(), aim->transform().position() - head->position());
    if (look)
      EXPECT_LT(off, 20.0f);
    else
      EXPECT_GT(off, 25.0f);
  }
}

}  // namespace
}  // namespace Zarnet
