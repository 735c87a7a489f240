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
  st.Frames(149);  // 2.98 s
  gm.GetInOut(1);
  EXPECT_TRUE(GameManager::driving);
  st.Frames(2);
  gm.GetInOut(1);
  EXPECT_FALSE(GameManager::driving);
  st.Frames(200);
  gm.GetInOut(4);
  EXPECT_TRUE(GameManager::tank);
  EXPECT_EQ(gm.drivingTimer, 1.0f);
}

TEST(GameManager, TwoScoresInOneFrameArriveApart) {
  GameStage st;
  st.Frames(2);
  std::vector<std::pair<int, int64_t>> shown;
  st.gm->showScorePopup = [&](int s, float) { shown.emplace_back(s, st.scene.time().frameCount); };
  st.gm->ListScore(1000);
  st.gm->ListScore(2000);
  int moneyBefore = st.pm->money;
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

TEST(ObjectPooler, SixthRequestReusesTheOldest) {
  zn::Scene s;
  s.templates().Register("blood", [](zn::GameObject&) {});
  zn::GameObject* o = s.CreateObject("pooler");
  auto* pooler = o->AddComponent<ObjectPooler>();  // built on creation: no pools yet
  zn::GameObject* o2 = s.CreateObject("pooler2");
  o2->SetActive(false);
  auto* real = o2->AddComponent<ObjectPooler>();
  real->pools = {{"blood", "Blood", 5}};
  o2->SetActive(true);
  EXPECT_EQ(ObjectPooler::instance, real);
  std::vector<zn::GameObject*> got;
  for (int i = 0; i < 6; ++i) got.push_back(real->SpawnFromPool("Blood", {float(i), 0, 0}, zn::kIdentity));
  EXPECT_EQ(got[5], got[0]);
  EXPECT_NE(got[4], got[0]);
  EXPECT_TRUE(got[0]->activeSelf());
  EXPECT_EQ(got[0]->transform().position().x, 5.0f);
  EXPECT_EQ(real->SpawnFromPool("Nope", {}, zn::kIdentity), nullptr);
  (void)pooler;
}

}  // namespace
}  // namespace Zarnet
