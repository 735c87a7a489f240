/*
 * Tests the game-wide manager on a full GameStage and the object pool on a bare scene. The stage
 * runs 50 frames a second, so frame counts serve as the clock: each frame is 0.02 s, and timers
 * are probed just before and just after they should run out. The manager's vehicle flags and
 * inputs are static and outlive any one stage, so a test can rely on them only after a new manager
 * has reset them or after setting them itself. The pool tests turn on when a pooler starts,
 * because it builds its instances from the pool list it has at that moment.
 */
#include "tests/game/GameFixture.h"

#include "core/ObjectPooler.h"

namespace Zarnet {
namespace {

using testing::GameStage;

TEST(GameManager, GetInOutCoolDownTable) {
  GameStage st;
  st.Frames(1);
  GameManager& gm = *st.gm;
  gm.GetInOut(7);
  EXPECT_EQ(gm.drivingTimer, 0.0f) << "an unknown value does not start the cool-down";
  gm.GetInOut(0);
  EXPECT_TRUE(GameManager::driving);
  EXPECT_EQ(gm.drivingTimer, 3.0f);
  gm.GetInOut(1);
  EXPECT_TRUE(GameManager::driving) << "ignored during the cool-down";
  // The first switch set 3 s, so 0.02 s is still left here and the request is refused; two more
  // frames reach 3.02 s.
  st.Frames(149);  // 2.98 s
  gm.GetInOut(1);
  EXPECT_TRUE(GameManager::driving);
  st.Frames(2);
  gm.GetInOut(1);
  EXPECT_FALSE(GameManager::driving);
  // Leaving the car started another 3 s. These 4 s let it run out, or the tank request would be
  // ignored.
  st.Frames(200);
  gm.GetInOut(4);
  EXPECT_TRUE(GameManager::tank);
  EXPECT_EQ(gm.drivingTimer, 1.0f);
}

TEST(GameManager, GetInOutSetsOneFlagPerValue) {
  struct Case {
    int value;
    // The one flag the value may write; both others must keep their starting state.
    bool* flag;  // nullptr: nothing changes
    bool to;
    float timer;
  };
  const Case cases[] = {
      {0, &GameManager::driving, true, 3},     {1, &GameManager::driving, false, 3},
      {2, &GameManager::helicFlying, true, 1}, {3, &GameManager::helicFlying, false, 1},
      {4, &GameManager::tank, true, 1},        {5, &GameManager::tank, false, 1},
      {-1, nullptr, false, 0},                 {6, nullptr, false, 0},
  };
  GameStage st;
  st.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each accepted value starts a cool-down that would make the next case be ignored.
    st.gm->drivingTimer = 0;
    // Start from the opposite state so that the write shows.
    GameManager::driving = GameManager::helicFlying = GameManager::tank = !c.to;
    st.gm->GetInOut(c.value);
    EXPECT_EQ(st.gm->drivingTimer, c.timer);
    // For value 2 only helicFlying becomes true, while the other two stay false. For -1 the null
    // pointer matches no flag, so all three must still be true.
    for (bool* f : {&GameManager::driving, &GameManager::helicFlying, &GameManager::tank})
      EXPECT_EQ(*f, f == c.flag ? c.to : !c.to);
  }
}

TEST(GameManager, CreationResetsStaticInputsAndReadsPeopleDensity) {
  // Dirties every static first, as an earlier game would, so that the checks below show a reset
  // and not just the initial values.
  GameManager::accelFwd = 0.7f;
  GameManager::accelBack = 0.2f;
  GameManager::steerAmount = -0.5f;
  GameManager::shift = GameManager::brake = GameManager::driving = true;
  GameManager::helicFlying = GameManager::tank = true;
  {
    // The callback writes the store before the manager is created, which is when the density is
    // read.
    GameStage st([](zn::PrefsStore& p) { p.SetInt("TrP", 12); });
    EXPECT_EQ(GameManager::instance, st.gm);
    EXPECT_EQ(st.gm->player.get(), &st.player->gameObject()) << "found by its tag";
    EXPECT_EQ(st.gm->maxZombie, 12);
    EXPECT_EQ(GameManager::accelFwd, 0.0f);
    EXPECT_EQ(GameManager::accelBack, 0.0f);
    EXPECT_EQ(GameManager::steerAmount, 0.0f);
    for (bool f : {GameManager::shift, GameManager::brake, GameManager::driving, GameManager::helicFlying,
                   GameManager::tank})
      EXPECT_FALSE(f);
    st.gm->VehicleAccelForward(1);
    st.gm->VehicleShift(true);
    st.scene.Remove(&st.gm->gameObject());
    st.Frames(1);
    EXPECT_EQ(GameManager::instance, nullptr);
    EXPECT_EQ(GameManager::accelFwd, 1.0f) << "the inputs outlive the manager";
    EXPECT_TRUE(GameManager::shift);
  }
  // The first stage is gone by now, but the shift it set is still true until this manager is
  // created. Its store is new and has no density, hence the default.
  GameStage fresh;
  EXPECT_EQ(fresh.gm->maxZombie, 20) << "default people density";
  EXPECT_FALSE(GameManager::shift);
}

TEST(GameManager, TwoScoresInOneFrameArriveApart) {
  GameStage st;
  st.Frames(2);
  std::vector<std::pair<int, int64_t>> shown;
  std::vector<int> combo;
  // Keeps the frame number with each score, so the gap between popups can be measured in frames.
  st.gm->showScorePopup = [&](int s, float) { shown.emplace_back(s, st.scene.time().frameCount); };
  st.gm->comboNewValue = [&](int s) { combo.push_back(s); };
  st.gm->ListScore(1000);
  st.gm->ListScore(2000);
  EXPECT_EQ(combo, (std::vector<int>{1000, 2000})) << "the combo display hears of a score when it is listed";
  // Read after both scores are listed, so the gains below can only come from the frames that
  // follow.
  int moneyBefore = st.pm->money;
  EXPECT_TRUE(shown.empty());
  st.Frames(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(st.pm->money, moneyBefore + 1000) << "money arrives with its popup";
  st.Frames(10);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second - shown[0].second, 5) << "0.1 s apart at 50 frames a second";
  EXPECT_EQ(st.pm->money, moneyBefore + 3000);
  EXPECT_EQ(st.prefs->GetInt("money"), moneyBefore + 3000);
  EXPECT_EQ(GameManager::ScoreText(1000), " + 1000$");
}

TEST(GameManager, TeleportMovesPlayerAndRigAndTurnsTheView) {
  GameStage st;
  st.Frames(2);
  zn::GameObject* point = st.scene.CreateObject("MissionStart");
  // Two of the angles lie beyond 180, so a view angle wrapped to negative values would fail: 200
  // must not come back as -160. The height of yaw also shifts the target's z, from -6.1 to -5 to
  // -3.85, so every round needs a real move.
  for (float yaw : {90.0f, 200.0f, 315.0f}) {
    SCOPED_TRACE(yaw);
    zn::Vec3 at(12, 0.5f, -7 + yaw / 100);
    point->transform().SetPositionAndRotation(at, zn::Euler(0, yaw, 0));
    ASSERT_TRUE(st.gm->TeleportPlayer("MissionStart"));
    // No frame has run since the call, so player, rig and view angle must all be moved by
    // TeleportPlayer itself.
    EXPECT_NEAR(glm::length(st.player->transform().position() - at), 0, 1e-4f);
    EXPECT_NEAR(st.player->transform().eulerAngles().y, yaw, 1e-3f);
    EXPECT_NEAR(glm::length(st.cam->transform().position() - at), 0, 1e-4f);
    EXPECT_NEAR(st.cam->transform().eulerAngles().y, yaw, 1e-3f);
    EXPECT_NEAR(st.cam->lookAngle, yaw, 1e-3f) << "the view faces the way the point faces";
  }
  zn::Vec3 last = st.player->transform().position();
  EXPECT_FALSE(st.gm->TeleportPlayer("NoSuchPoint"));
  // An unknown point has to leave the player exactly where it was, hence the comparison without
  // tolerance.
  EXPECT_EQ(st.player->transform().position(), last);
}

TEST(GameManager, PanelsOffAndBackAndDelayedHelp) {
  GameStage st;
  st.Frames(1);
  GameManager& gm = *st.gm;
  zn::GameObject* panels[5];
  const char* names[5] = {"TPS_UI", "Car_UI", "Tank_UI", "BorderMap", "HealthBar"};
  for (int i = 0; i < 5; ++i) panels[i] = st.scene.CreateObject(names[i]);
  gm.TPS_UI = panels[0];
  gm.Car_UI = panels[1];
  gm.Tank_UI = panels[2];
  gm.BorderMap = panels[3];
  gm.HealthBar = panels[4];
  int released = 0;
  gm.releaseJoysticks = [&] { ++released; };
  gm.OffGUI();
  for (zn::GameObject* p : panels) EXPECT_FALSE(p->activeSelf()) << p->name();
  gm.ReInit();
  const bool back[5] = {true, false, false, true, true};  // not the vehicle panels
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panels[i]->activeSelf(), back[i]) << names[i];
  // Counted over OffGUI and ReInit together.
  EXPECT_EQ(released, 1);

  zn::GameObject* help = st.scene.CreateObject("help");
  help->SetActive(false);
  gm.helpPanel = help;
  gm.StartHelpPanel();
  // The delay is 2 s: 99 frames fall just short of it, and 101 make 2.02 s.
  st.Frames(99);  // 1.98 s
  EXPECT_FALSE(help->activeSelf());
  st.Frames(2);
  EXPECT_TRUE(help->activeSelf());
}

// Counts how often it was switched on, like an effect that plays itself when enabled.
class EnableCounter : public zn::Component {
 public:
  int enabled = 0;
  void OnEnable() override { ++enabled; }
};

TEST(ObjectPooler, SixthRequestReusesTheOldest) {
  zn::Scene s;
  s.templates().Register("blood", [](zn::GameObject&) {});
  zn::GameObject* o = s.CreateObject("pooler");
  auto* pooler = o->AddComponent<ObjectPooler>();  // built on creation: no pools yet
  zn::GameObject* o2 = s.CreateObject("pooler2");
  // Switched off so that adding the pooler does not start it yet; activating it after the list is
  // filled builds the pools.
  o2->SetActive(false);
  auto* real = o2->AddComponent<ObjectPooler>();
  // Template name, the tag to ask for, and the number of instances.
  real->pools = {{"blood", "Blood", 5}};
  o2->SetActive(true);
  EXPECT_EQ(ObjectPooler::instance, real);
  std::vector<zn::GameObject*> got;
  // Each request uses its own x, so the sixth leaves x = 5 on the first instance and shows that it
  // was moved as well as returned.
  for (int i = 0; i < 6; ++i) got.push_back(real->SpawnFromPool("Blood", {float(i), 0, 0}, zn::kIdentity));
  EXPECT_EQ(got[5], got[0]);
  EXPECT_NE(got[4], got[0]);
  EXPECT_TRUE(got[0]->activeSelf());
  EXPECT_EQ(got[0]->transform().position().x, 5.0f);
  EXPECT_EQ(real->SpawnFromPool("Nope", {}, zn::kIdentity), nullptr);
  (void)pooler;
}

TEST(ObjectPooler, BuildsInactiveUnderItsParentAndRestartsReusedEffects) {
  zn::Scene s;
  s.templates().Register("spark", [](zn::GameObject& g) { g.AddComponent<EnableCounter>(); });
  s.templates().Register("debris", [](zn::GameObject& g) { g.AddComponent<EnableCounter>(); });
  // The batch holds back the pooler's start until EndBatch, by which time its list and parent are
  // set.
  s.BeginBatch();
  zn::GameObject* mgr = s.CreateObject("managers");
  auto* pooler = mgr->AddComponent<ObjectPooler>();
  pooler->pools = {{"spark", "Hit", 2}, {"debris", "Box", 1}};
  zn::GameObject* parent = s.CreateObject("Pooled", &mgr->transform());
  pooler->poolTransform = parent;
  s.EndBatch();
  std::vector<zn::GameObject*> built;
  for (zn::Transform* c : parent->transform().children()) built.push_back(&c->gameObject());
  // Two sparks and one debris, so index 2 is the only instance behind "Box".
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0]->name(), "spark") << "pools are built in list order";
  EXPECT_EQ(built[2]->name(), "debris");
  for (zn::GameObject* b : built) EXPECT_FALSE(b->activeSelf());

  zn::GameObject* box = pooler->SpawnFromPool("Box", {1, 2, 3}, zn::kIdentity);
  ASSERT_EQ(box, built[2]);
  auto* counter = box->GetComponent<EnableCounter>();
  // Taken as a baseline, so enabling during the build or the first spawn does not matter.
  int first = counter->enabled;
  // The only instance is still showing; asking again must start it over, not leave it be.
  EXPECT_EQ(pooler->SpawnFromPool("Box", {4, 5, 6}, zn::kIdentity), box);
  // Exactly one more OnEnable: the effect restarts once per request, even though it was already
  // active.
  EXPECT_EQ(counter->enabled, first + 1);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(box->transform().position(), zn::Vec3(4, 5, 6));
}

}  // namespace
}  // namespace Zarnet
