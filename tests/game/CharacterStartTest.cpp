/*
 * Checks the state StatesManager::Init leaves a character in, on its first start and when the same
 * character is started again. Each test builds a fresh GameStage and sets the player up further
 * before running frames, since the first frames start the player. Calling Init by hand afterwards
 * stands for a respawn, so whatever an earlier life changed has to be undone or carried over
 * correctly.
 */
#include "character/BloodScreen.h"
#include "core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/PanelGroup.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// A model under the player with two rag-doll parts and a pelvis bone.
struct RaggedPlayer {
  zn::GameObject* pelvis = nullptr;
  zn::GameObject* limb = nullptr;
  explicit RaggedPlayer(GameStage& st) {
    zn::Scene& s = st.scene;
    s.BeginBatch();
    zn::GameObject* model = s.CreateObject("Model", &st.player->transform());
    pelvis = s.CreateObject("Hips", &model->transform());
    // This is the rest pose the pelvis must return to: 1 m up, with its rotation left at identity.
    pelvis->transform().SetLocalPosition({0, 1.0f, 0});
    pelvis->AddComponent<zn::Rigidbody>();
    pelvis->AddComponent<zn::SphereCollider>(0.15f);
    limb = s.CreateObject("Thigh", &pelvis->transform());
    limb->AddComponent<zn::Rigidbody>();
    limb->AddComponent<zn::SphereCollider>(0.1f);
    st.player->activeModel = model;
    st.player->pelColPos = pelvis;
    s.EndBatch();
  }
};

TEST(CharacterStart, PlayerRagdollWaitsKinematicAndPelvisReturnsOnReuse) {
  GameStage st;
  RaggedPlayer rag(st);
  st.Frames(2);
  StatesManager& p = *st.player;
  p.Init();
  // The two are pelvis and limb. The player's own Rigidbody sits above the model and has to stay
  // out, or it would be made kinematic along with the parts.
  ASSERT_EQ(p.ragdollRigids.size(), 2u) << "every body below the model but the character's own";
  ASSERT_EQ(p.ragdollColliders.size(), 2u);
  for (auto& b : p.ragdollRigids) {
    EXPECT_TRUE(b->isKinematic());
    EXPECT_EQ(b->gameObject().layer(), kPlayerRagdollLayer);
  }
  for (auto& c : p.ragdollColliders) {
    EXPECT_TRUE(c->isTrigger());
    EXPECT_FALSE(c->enabled());
  }
  // A rag doll that threw the pelvis about is put back by the next start.
  rag.pelvis->transform().SetLocalPosition({0.4f, 0.2f, -0.3f});
  // The pelvis is now about 0.94 m and 80 degrees away from rest, far beyond the tolerances below,
  // so only a real reset passes.
  rag.pelvis->transform().SetLocalRotation(zn::Euler(zn::Vec3(80, 10, 0)));
  p.Init();
  EXPECT_NEAR(zn::Distance(rag.pelvis->transform().localPosition(), zn::Vec3(0, 1.0f, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(zn::Angle(rag.pelvis->transform().localRotation(), zn::kIdentity), 0.0f, 0.1f);
  EXPECT_EQ(p.ragdollRigids.size(), 2u) << "the lists are rebuilt, not appended to";
}

TEST(CharacterStart, NonPlayerRagdollGoesToItsLayerUnderAnInactiveRoot) {
  GameStage st;
  RaggedPlayer rag(st);
  StatesManager& p = *st.player;
  // Set before any frame runs, so the lists checked below have not been filled by a start as the
  // player.
  p.isAI = true;
  p.root = rag.pelvis;
  p.Init();
  EXPECT_EQ(rag.limb->layer(), kNpcRagdollLayer);
  EXPECT_FALSE(rag.pelvis->activeSelf());
  EXPECT_TRUE(p.ragdollRigids.empty()) << "only the player collects its parts";
  EXPECT_EQ(p.curHealth, p.maxHealth);
  EXPECT_EQ(p.ignoreLayers, StatesManager::kIgnoreEnemiesLayers);
}

TEST(CharacterStart, CapsuleFollowsCrouchAcrossRestarts) {
  // Crouching set before the first start (as a character's AI may), and restarts while crouched:
  // stood up by the respawn, or still crouching and standing up later.
  struct Case {
    const char* name;
    // standUpOnRestart is read only when restart is set.
    bool crouchBeforeStart, restart, standUpOnRestart;
  };
  for (Case c : {Case{"crouching before the first start", true, false, false},
                 Case{"restarted crouching, stood up by the respawn", false, true, true},
                 Case{"restarted crouching, stands up later", false, true, false}}) {
    SCOPED_TRACE(c.name);
    GameStage st;
    // One call toggles crouching: the button is down for a single frame and then released, so that
    // the next call counts as a new press.
    auto pressCrouch = [&st] {
      st.Hold("Crouch", true);
      st.Frames(1);
      st.Hold("Crouch", false);
    };
    if (c.crouchBeforeStart) st.player->states.isCrouching = true;
    st.Frames(2);
    zn::CapsuleCollider* cc = st.player->cc.get();
    ASSERT_NE(cc, nullptr);
    if (!c.crouchBeforeStart) pressCrouch();
    ASSERT_TRUE(st.player->states.isCrouching);
    EXPECT_FLOAT_EQ(cc->height(), 1.2f);
    if (c.restart) {
      st.player->Init();
      if (c.standUpOnRestart) st.ih->ReInit();
      st.Frames(1);
      EXPECT_FLOAT_EQ(cc->height(), c.standUpOnRestart ? 1.8f : 1.2f) << "the first tick after the restart";
    }
    // Brings every case to standing. The character stood up by the respawn already stands, and a
    // press would crouch it again.
    if (st.player->states.isCrouching) pressCrouch();
    EXPECT_FALSE(st.player->states.isCrouching);
    EXPECT_FLOAT_EQ(cc->height(), 1.8f);
    // The centre stays at half the height, 1.8 / 2 here and 1.2 / 2 below, which keeps the
    // capsule's bottom at the feet. A crouched capsule still centred at 0.9 would end 0.3 m above
    // them.
    EXPECT_NEAR(cc->center().y, 0.9f, 1e-5f);
    pressCrouch();
    EXPECT_FLOAT_EQ(cc->height(), 1.2f);
    EXPECT_NEAR(cc->center().y, 0.6f, 1e-5f);
    pressCrouch();
    EXPECT_FLOAT_EQ(cc->height(), 1.8f);
    // The body stands on the ground whatever its shape went through.
    st.Frames(25);
    EXPECT_NEAR(st.player->transform().position().y, 0.0f, 0.05f);
  }
}

TEST(CharacterStart, HurtFlashesTheScreenAndFades) {
  GameStage st;
  st.scene.BeginBatch();
  auto* blood = st.player->gameObject().AddComponent<BloodScreen>();
  auto* panel = st.scene.CreateObject("Blood")->AddComponent<zn::PanelGroup>();
  panel->alpha = 0.0f;
  blood->gridBlood = panel;
  st.scene.EndBatch();
  st.Frames(2);
  st.player->Init();
  ASSERT_EQ(st.player->blood.get(), blood);
  st.player->curHealth = 100;
  st.player->ExplosionHit(10, false, false, true);
  st.Frames(1);
  // A frame fades 3 * 0.02 = 0.06, so one leaves 0.94 and two leave 0.88.
  EXPECT_GT(panel->alpha, 0.85f) << "at most a frame or two of fading";
  st.Frames(10);  // 0.2 s at 3 per second
  // Eleven frames make 0.22 s, so about 0.34 is left; the tolerance allows one frame either way.
  EXPECT_NEAR(panel->alpha, 1.0f - 3.0f * 0.22f, 0.08f);
  st.Frames(25);
  EXPECT_LT(panel->alpha, 0.1f);
  // Without the stop, 36 frames would take 2.16 off and end far below zero.
  EXPECT_GT(panel->alpha, 0.0f - 0.07f) << "stops once below 0.1";
  EXPECT_EQ(st.player->curHealth, 90);
}

}  // namespace
}  // namespace Zarnet
