#include "tests/game/GameFixture.h"

#include "engine/core/Log.h"
#include "engine/prefs/Md5Sum.h"

namespace Zarnet {
namespace {

using testing::GameStage;

TEST(PlayerManager, FirstStartWithEmptyProfile) {
  GameStage st;
  st.scene.templates().Register("car0", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  st.scene.templates().Register("car1", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  st.pm->ourCar = {"car0", "car1"};
  zn::GameObject* carSpot = st.scene.CreateObject("respOurCar0");
  carSpot->transform().SetPosition({20, 0, 3});
  st.pm->respOurCar = {carSpot};
  st.Frames(1);
  EXPECT_EQ(st.player->curHealth, 100);
  EXPECT_EQ(st.player->maxHealth, 100);
  EXPECT_EQ(st.player->curArmor, 0);
  EXPECT_EQ(st.pm->sprintUI.maxValue, 1.0f);
  EXPECT_EQ(st.pm->money, 0);
  zn::GameObject* car = st.scene.FindWithTag("Vehicle");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "car0");
  EXPECT_EQ(car->transform().position(), zn::Vec3(20, 0, 3));
  EXPECT_NEAR(glm::length(st.player->transform().position() - st.spawn->transform().position()), 0, 0.05f)
      << "the player starts at its spawn point";
}

TEST(PlayerManager, MissionRestartReadsOnlyCheckpointCopies) {
  GameStage st([](zn::PrefsStore& p) {
    p.SetInt("health", 10);
    p.SetInt("M_health", 77);
    p.SetInt("healthMax", 120);
    p.SetInt("M_healthMax", 150);
    p.SetInt("M_armor", 20);
    p.SetFloat("M_stamina", 1.5f);
    p.SetInt("money", 999);
    p.SetInt("M_money", 40);
  });
  st.Frames(1);
  EXPECT_EQ(st.player->curHealth, 10) << "a normal start reads the plain keys";
  st.pm->Init(false, true);
  EXPECT_EQ(st.player->curHealth, 77);
  EXPECT_EQ(st.player->maxHealth, 150);
  EXPECT_EQ(st.player->curArmor, 20);
  EXPECT_EQ(st.pm->sprintUI.maxValue, 1.5f);
  EXPECT_EQ(st.pm->money, 40);
}

TEST(PlayerManager, OutOfRangeOutfitAndCarFallBackToFirst) {
  GameStage st([](zn::PrefsStore& p) {
    p.SetInt("Cloth", 9);
    p.SetInt("Car", -3);
  });
  st.scene.templates().Register("car0", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  zn::GameObject* a = st.scene.CreateObject("skinA");
  zn::GameObject* b = st.scene.CreateObject("skinB");
  st.pm->skines = {a, b};
  st.pm->ourCar = {"car0"};
  st.pm->respOurCar = {st.scene.CreateObject("respOurCar0")};
  zn::LogCapture log;
  st.Frames(1);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  ASSERT_NE(st.scene.FindWithTag("Vehicle"), nullptr);
  EXPECT_EQ(log.Count("does not exist"), 2);
}

TEST(PlayerManager, MoneyCounterRunsDownAndStoresDigest) {
  GameStage st;
  st.Frames(1);
  st.pm->TakeMoney(2500, false);
  EXPECT_EQ(st.prefs->GetInt("money"), 2500);
  EXPECT_EQ(st.prefs->GetString(zn::IntegritySettings{}.moneyDigestKey), zn::Md5Sum("2500"));
  EXPECT_EQ(st.pm->uiMoney, 1000) << "big steps first";
  st.Frames(1);
  EXPECT_EQ(st.pm->uiMoney, 1100);
  st.Frames(80);
  EXPECT_EQ(st.pm->uiMoney, 2500);
  EXPECT_FALSE(st.pm->cash);
  st.pm->TakeMoney(-4000, true);
  EXPECT_EQ(st.pm->money, 0);
  EXPECT_EQ(st.prefs->GetInt("money"), -1500) << "the store keeps the sum until the next save";
  st.pm->Save(false);
  EXPECT_EQ(st.prefs->GetInt("money"), 0);
}

}  // namespace
}  // namespace Zarnet
