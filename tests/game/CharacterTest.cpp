#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

TEST(Character, FallDamageTable) {
  // Dropped from a height onto the ground with real physics; the damage comes from the drop.
  struct Case {
    float height;
    int damage;
  };
  for (Case c : {Case{1.8f, 0}, Case{2.5f, 5}, Case{12.0f, 100}, Case{40.0f, 300}}) {
    GameStage st;
    st.Frames(2);
    st.player->curArmor = 0;
    st.player->curHealth = 1000;
    st.player->maxHealth = 1000;
    zn::Vec3 p = st.player->transform().position();
    // The fall is measured from where it begins (vertical speed below −4 m/s): start a bit
    // higher so that the measured drop is the wanted one.
    float start = c.height + 0.816f;  // v² / 2g for 4 m/s
    st.player->transform().SetPosition({p.x, p.y + start, p.z});
    st.Frames(200);
    EXPECT_NEAR(1000 - st.player->curHealth, c.damage, c.damage ? c.damage * 0.08 + 1 : 0)
        << "drop of " << c.height;
  }
  EXPECT_EQ(StatesManager::FallDamage(2.0f), 0);
  EXPECT_EQ(StatesManager::FallDamage(2.5f), 5);
  EXPECT_EQ(StatesManager::FallDamage(40.0f), 300);
}

TEST(Character, WalksTheWayTheStickPointsRelativeToTheView) {
  GameStage st;
  st.Frames(5);
  zn::Vec3 start = st.player->transform().position();
  st.Axis("Vertical", 1.0f);
  st.Frames(100);  // 2 s
  zn::Vec3 moved = st.player->transform().position() - start;
  EXPECT_GT(moved.z, 6.0f) << "walking at 4 m/s along the camera's forward";
  EXPECT_NEAR(moved.x, 0, 0.5f);
  st.Hold("Run", true);
  start = st.player->transform().position();
  st.Frames(50);
  EXPECT_TRUE(st.player->states.isRunning);
  EXPECT_GT((st.player->transform().position() - start).z, 2.6f) << "sprinting at 6 m/s";
}

TEST(Character, StaminaExhaustionBlocksSprintUntilFull) {
  GameStage st;
  st.Frames(2);
  st.Axis("Vertical", 1.0f);
  st.Hold("Run", true);
  st.Frames(50 * 4);  // 1 stamina at 0.3 per second runs out after about 3.3 s
  EXPECT_FALSE(st.player->states.isRunning);
  EXPECT_FALSE(st.pm->sprintUI.canSp);
  EXPECT_LT(st.pm->sprintUI.alpha, 1.0f) << "the bar blinks while exhausted";
  st.Frames(50 * 5);  // refilling at 0.1 per second while moving: not yet full
  EXPECT_FALSE(st.player->states.isRunning) << "held sprint stays refused until the bar is full";
  st.Axis("Vertical", 0.0f);
  st.Frames(50 * 6);  // standing still refills at 0.2 per second
  EXPECT_TRUE(st.pm->sprintUI.canSp);
  st.Axis("Vertical", 1.0f);
  st.Frames(2);
  EXPECT_TRUE(st.player->states.isRunning);
}

TEST(Character, CrouchAndSprintInterplayAndCapsuleShape) {
  GameStage st;
  st.Frames(2);
  auto* cc = st.player->cc.get();
  ASSERT_NE(cc, nullptr);
  st.Axis("Vertical", 1.0f);
  st.Hold("Run", true);
  st.Frames(5);
  ASSERT_TRUE(st.player->states.isRunning);
  st.Hold("Crouch", true);  // pressed while sprinting
  st.Frames(1);
  st.Hold("Crouch", false);
  EXPECT_TRUE(st.player->states.isCrouching);
  EXPECT_FALSE(st.player->states.isRunning);
  EXPECT_FLOAT_EQ(cc->height(), 1.2f);
  st.Frames(1);
  EXPECT_TRUE(st.player->states.isRunning) << "sprint still held: stands up and runs";
  EXPECT_FALSE(st.player->states.isCrouching);
  EXPECT_FLOAT_EQ(cc->height(), 1.8f);
}

TEST(Character, CarStateLeavesBodyAndAnimatorAlone) {
  GameStage st;
  st.Frames(5);
  st.player->curState = CharState::car;
  auto* rb = st.player->rigid.get();
  rb->SetUseGravity(false);
  rb->SetVelocity(zn::Vec3(0));
  zn::Quat r = st.player->transform().rotation();
  st.Axis("Horizontal", 1.0f);
  st.Frames(20);
  EXPECT_LT(glm::length(rb->velocity()), 1e-4f);
  EXPECT_LT(zn::Angle(r, st.player->transform().rotation()), 0.01f);
}

TEST(Character, FacesItsDirectionWithoutInput) {
  GameStage st;
  st.Frames(2);
  st.player->transform().SetRotation(zn::Euler(0, 70, 0));
  st.Frames(30);
  EXPECT_NEAR(st.player->transform().eulerAngles().y, 70.0f, 0.5f);
}

}  // namespace
}  // namespace Zarnet
