#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// Ticks a non-player character each frame, as its AI does.
class AIDriver : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  void OnFrame() override {
    if (StatesManager* s = states.get()) s->AITick(time().deltaTime);
  }
};

// A non-player character with a body, a capsule and the human animator, started at `at`.
StatesManager* AddNonPlayer(GameStage& st, zn::Vec3 at) {
  zn::Scene& s = st.scene;
  s.BeginBatch();
  zn::GameObject* o = s.CreateObject("npc");
  o->SetLayer(kNpcLayer);
  o->transform().SetPosition(at);
  o->AddComponent<zn::Rigidbody>()->SetMass(70);
  o->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
  zn::GameObject* model = s.CreateObject("Model", &o->transform());
  model->SetLayer(kNpcLayer);
  model->AddComponent<zn::Animator>(zn::HumanController());
  auto* sm = o->AddComponent<StatesManager>();
  sm->isAI = true;
  o->AddComponent<AIDriver>()->states = sm;
  s.EndBatch();
  sm->Init();
  return sm;
}

// Real drops onto flat ground. A fall is measured from where it begins (vertical speed below
// −4 m/s), so a first drop finds how far a body falls before that; each case then starts that
// much higher, making the measured height exactly the case's. Damage: min(10·h − 20, 300) for a
// height h above 2, rounded to whole points.
TEST(Character, FallDamageOfRealDropsFollowsTheTable) {
  auto startFall = [](GameStage& st, float above) {
    st.Frames(30);  // standing still on the ground
    const float stand = st.player->transform().position().y;
    zn::Vec3 p = st.player->transform().position();
    st.player->transform().SetPosition({p.x, stand + above, p.z});
    return stand;
  };
  float lead = 0;  // how far a body falls before its fall is measured
  {
    GameStage st;
    const float stand = startFall(st, 10.0f);
    for (int i = 0; i < 120 && !st.player->isFalling; ++i) st.Frames(1);
    ASSERT_TRUE(st.player->isFalling);
    lead = stand + 10.0f - st.player->fallPos;
    ASSERT_GT(lead, 0.8f) << "4 m/s is reached after 0.82 m of free fall";
    ASSERT_LT(lead, 1.0f);
  }
  struct Case {
    float height;
    int damage;
  };
  for (Case c : {Case{1.8f, 0}, Case{2.0f, 0}, Case{2.5f, 5}, Case{3.0f, 10}, Case{12.0f, 100}, Case{40.0f, 300},
                 Case{45.0f, 300}}) {
    SCOPED_TRACE(c.height);
    GameStage st;
    const float stand = startFall(st, c.height + lead);
    st.player->curArmor = 0;
    st.player->maxHealth = 1000;
    st.player->curHealth = 1000;
    bool measured = false;
    for (int i = 0; i < 300; ++i) {
      st.Frames(1);
      if (st.player->isFalling && !measured) {
        measured = true;
        EXPECT_NEAR(st.player->fallPos - stand, c.height, 1e-3f);
      }
    }
    EXPECT_TRUE(measured);
    EXPECT_FALSE(st.player->isFalling) << "landed";
    EXPECT_EQ(1000 - st.player->curHealth, c.damage);
  }
}

// Steady speeds (once the stick and the animator have settled), along the camera's forward:
// walking 4 m/s, sprinting 6 m/s.
TEST(Character, WalksTheWayTheStickPointsRelativeToTheView) {
  GameStage st;
  st.Frames(5);
  auto speedOverOneSecond = [&] {
    const zn::Vec3 from = st.player->transform().position();
    st.Frames(50);
    return st.player->transform().position() - from;
  };
  st.Axis("Vertical", 1.0f);
  st.Frames(50);  // settling
  const zn::Vec3 walk = speedOverOneSecond();
  EXPECT_NEAR(walk.z, 4.0f, 0.1f) << "walking";
  EXPECT_NEAR(walk.x, 0.0f, 0.05f);
  st.Hold("Run", true);
  st.Frames(25);
  EXPECT_TRUE(st.player->states.isRunning);
  const zn::Vec3 run = speedOverOneSecond();
  EXPECT_NEAR(run.z, 6.0f, 0.1f) << "sprinting";
  EXPECT_NEAR(run.x, 0.0f, 0.05f);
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

  // A seated non-player character: its animator keeps what it had.
  StatesManager* npc = AddNonPlayer(st, {-10, 0.05f, 0});
  st.Frames(5);
  npc->curState = CharState::car;
  zn::Quat npcRot = npc->transform().rotation();
  npc->inp.moveAmount = 1.0f;
  npc->inp.moveDirection = zn::kRight;
  npc->states.isRunning = npc->states.isCrouching = true;
  st.Frames(20);
  zn::Animator* a = npc->anim.get();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetFloat("vertical"), 0.0f);
  EXPECT_FALSE(a->GetBool("sprint"));
  EXPECT_FALSE(a->GetBool("crouch"));
  EXPECT_FLOAT_EQ(npc->cc->height(), 1.8f);
  EXPECT_LT(zn::Angle(npcRot, npc->transform().rotation()), 0.01f);
  zn::Vec3 v = npc->rigid->velocity();
  EXPECT_LT(std::hypot(v.x, v.z), 1e-3f);
}

TEST(Character, NonPlayerMovesTurnsAndAnimatesThroughAITick) {
  struct Case {
    const char* name;
    bool run, crouch;
    float speed;
  };
  for (Case c : {Case{"walking", false, false, 4.0f}, Case{"running", true, false, 6.0f},
                 Case{"crouching wins over running", true, true, 2.0f}}) {
    SCOPED_TRACE(c.name);
    GameStage st;
    StatesManager* npc = AddNonPlayer(st, {-10, 0.05f, 0});
    st.Frames(2);
    npc->states.isRunning = c.run;
    npc->states.isCrouching = c.crouch;
    npc->inp.moveAmount = 1.0f;
    npc->inp.moveDirection = zn::kRight;
    st.Frames(50);  // turns from +Z toward the wanted direction
    EXPECT_GT(glm::dot(npc->transform().forward(), zn::kRight), 0.99f);
    zn::Vec3 start = npc->transform().position();
    st.Frames(50);
    zn::Vec3 moved = npc->transform().position() - start;
    EXPECT_NEAR(moved.x, c.speed, 0.1f * c.speed);
    EXPECT_NEAR(moved.z, 0.0f, 0.1f);
    zn::Animator* a = npc->anim.get();
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->GetFloat("vertical"), 1.0f, 0.02f) << "damped toward the move amount";
    EXPECT_EQ(a->GetBool("sprint"), c.run);
    EXPECT_EQ(a->GetBool("crouch"), c.crouch);
    EXPECT_FLOAT_EQ(npc->cc->height(), c.crouch ? 1.2f : 1.8f);
  }
}

TEST(Character, NonPlayerTakesNoFallDamage) {
  GameStage st;
  StatesManager* npc = AddNonPlayer(st, {-10, 12.0f, 0});
  int health = npc->curHealth;
  st.Frames(150);
  EXPECT_NEAR(npc->transform().position().y, 0.0f, 0.05f) << "landed";
  EXPECT_EQ(npc->curHealth, health);
  EXPECT_FALSE(npc->isFalling);
}

TEST(Character, AimingStrafesAtAimSpeedFacingTheView) {
  GameStage st;
  st.ih->alwaysAiming = true;
  st.Frames(5);
  zn::Vec3 viewForward = st.cam->transform().forward();
  st.Axis("Horizontal", 0.5f);  // a half push still strafes at full aiming speed
  st.Frames(25);
  ASSERT_TRUE(st.player->states.isAiming);
  zn::Vec3 start = st.player->transform().position();
  st.Frames(50);
  zn::Vec3 moved = st.player->transform().position() - start;
  zn::Vec3 right = st.cam->transform().right();
  EXPECT_NEAR(glm::dot(moved, right), 2.0f, 0.15f);
  EXPECT_NEAR(glm::dot(moved, viewForward), 0.0f, 0.1f);
  EXPECT_GT(glm::dot(st.player->transform().forward(), viewForward), 0.99f) << "faces the view, not the stick";
  st.Axis("Horizontal", 0.0f);
  st.Frames(5);
  zn::Rigidbody* rb = st.player->rigid.get();
  EXPECT_FLOAT_EQ(rb->drag(), 2.0f);
  zn::Vec3 v = rb->velocity();
  EXPECT_LT(std::hypot(v.x, v.z), 0.05f) << "stops at once when the stick is released";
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

namespace Zarnet {
namespace {

// Walking at a wall turned 45° across the path, the capsule glides along it at about the walking
// speed's share along the wall (cos² 45° of the speed toward +z) instead of sticking; the
// end of a bench that reaches to 5 cm of the capsule's middle is walked past (with friction
// the capsule stopped on it); a 0.15 m kerb is stepped onto as before.
TEST(Character, CapsuleGlidesAlongObstaclesAndStillStepsOntoKerbs) {
  struct Case {
    const char* name;
    zn::Vec3 offset, size;  // from the player's start; box size
    float yaw;
    float minForward;   // metres along +z after 2 s
    float minHeight;    // of the feet at the end
  };
  const Case cases[] = {
      {"wall at 45 degrees", {0, 1.5f, 3.0f}, {12, 3, 0.3f}, 45.0f, 4.5f, -1.0f},
      {"bench end", {0.05f + 0.9f, 0.3f, 2.5f}, {1.8f, 0.6f, 0.5f}, 0.0f, 5.0f, -1.0f},
      {"kerb", {0, 0.075f, 14.0f}, {20, 0.15f, 20}, 0.0f, 5.0f, 0.12f},
  };
  for (const Case& c : cases) {
    GameStage st;
    st.Frames(40);  // landed
    const zn::Vec3 start = st.player->transform().position();
    zn::GameObject* box = st.scene.CreateObject("obstacle");
    box->transform().SetPositionAndRotation(start + c.offset, zn::Euler(0, c.yaw, 0));
    box->AddComponent<zn::BoxCollider>(c.size);
    st.Frames(1);
    st.Axis("Vertical", 1.0f);
    st.Frames(100);  // 2 s at 4 m/s: 8 m on open ground
    const zn::Vec3 end = st.player->transform().position();
    EXPECT_GT(end.z - start.z, c.minForward) << c.name;
    if (c.minHeight > 0) {
      EXPECT_GT(end.y, start.y + c.minHeight) << c.name << ": up on the kerb";
    }
  }
}

}  // namespace
}  // namespace Zarnet
