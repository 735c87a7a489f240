/*
 * Plays the player manager inside a small staged scene and checks what a start, a mission restart
 * and a change of money leave in the player, the labels and the preference store. A callback given
 * to GameStage fills the store before the manager reads it; objects and manager fields must be in
 * place before the first Frames(1), which runs the start. Later calls such as Init, TakeMoney or
 * MissionSave act directly, and further frames let the money counter run. Plain keys hold the
 * profile and M_ keys the checkpoint copy.
 */
#include "tests/game/GameFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/prefs/MoneyIntegrity.h"

namespace Zarnet {
namespace {

using testing::GameStage;

TEST(PlayerManager, FirstStartWithEmptyProfile) {
  GameStage st;
  st.scene.templates().Register("car0", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  st.scene.templates().Register("car1", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  // With no Car key stored the choice is index 0, so car0 has to appear at the first spot; the
  // second template is there so that a wrong choice would show.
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
    // Where both copies exist they differ, so reading the wrong one shows at once: 10 against 77
    // for health, 999 against 40 for money.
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
    // One index is too high (9 with two outfits) and one is negative (-3 with one car), so both
    // ends of the range check are covered. Each should fall back to entry 0 and log one line,
    // hence the count of 2.
    p.SetInt("Cloth", 9);
    p.SetInt("Car", -3);
  });
  st.scene.templates().Register("car0", [](zn::GameObject& o) { o.SetTag("Vehicle"); });
  zn::GameObject* a = st.scene.CreateObject("skinA");
  zn::GameObject* b = st.scene.CreateObject("skinB");
  st.pm->skines = {a, b};
  st.pm->ourCar = {"car0"};
  st.pm->respOurCar = {st.scene.CreateObject("respOurCar0")};
  // Must exist before the first frame, because the start is what logs the two fallbacks.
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
  EXPECT_EQ(st.prefs->GetString(zn::IntegritySettings{}.moneyDigestKey), "a1450686595148308d60a20562b0c54e")
      << "md5sum of 2500 followed by the salt";
  EXPECT_EQ(st.pm->uiMoney, 1000) << "big steps first";
  st.Frames(1);
  EXPECT_EQ(st.pm->uiMoney, 1100);
  // From 1100 the counter needs 12 steps of 100 to 2300, 18 of 10 to 2480 and 20 of 1, which is 50
  // frames; 80 leave a margin.
  st.Frames(80);
  EXPECT_EQ(st.pm->uiMoney, 2500);
  EXPECT_FALSE(st.pm->cash);
  st.pm->TakeMoney(-4000, true);
  EXPECT_EQ(st.pm->money, 0);
  EXPECT_EQ(st.prefs->GetInt("money"), 0) << "the store never holds a negative sum";
}

TEST(PlayerManager, CounterStepFollowsTheRemainingDifference) {
  struct Case {
    int from, to, first;  // the counter's value after the first step
  };
  // The pairs sit on both sides of each threshold: a step is 1000 above a difference of 2000, 100
  // above 200, 10 above 20, otherwise 1. The last two cases count downwards.
  const Case cases[] = {
      {0, 2001, 1000}, {0, 2000, 100}, {0, 201, 100}, {0, 200, 10}, {0, 21, 10},
      {0, 20, 1},      {3000, 0, 2000}, {500, 300, 490},
  };
  GameStage st;
  st.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    st.pm->money = st.pm->uiMoney = c.from;
    st.pm->TakeMoney(c.to - c.from, false);
    EXPECT_EQ(st.pm->uiMoney, c.first);
    EXPECT_TRUE(st.pm->cash);
    // The longest run is 3000 to 0: after the first step it takes 18 hundreds, 18 tens and 20
    // ones, 56 frames in all.
    st.Frames(60);
    EXPECT_EQ(st.pm->uiMoney, c.to);
    EXPECT_FALSE(st.pm->cash);
  }
}

TEST(PlayerManager, CounterToThreeThousandFourHundredFiftySix) {
  GameStage st;
  st.Frames(1);
  std::vector<int> seen;
  st.pm->TakeMoney(3456, false);
  // TakeMoney makes the first step itself, before any frame runs, so index 0 already holds 1000.
  seen.push_back(st.pm->uiMoney);
  for (int i = 0; i < 50 && st.pm->cash; ++i) {
    st.Frames(1);
    seen.push_back(st.pm->uiMoney);
  }
  // 1000s while more than 2000 remain, then 100s, 10s and 1s, one step each 0.01 s.
  const std::pair<size_t, int> marks[] = {{0, 1000}, {1, 2000}, {2, 2100}, {14, 3300},
                                          {15, 3310}, {28, 3440}, {29, 3441}, {44, 3456}};
  // Stops the test before seen[44] could be read past the end of a short list.
  ASSERT_GE(seen.size(), 45u);
  for (auto [i, v] : marks) EXPECT_EQ(seen[i], v) << "step " << i;
  EXPECT_EQ(seen.back(), 3456);
}

TEST(PlayerManager, PayingMoreThanOwnedShowsAndStoresZeroWithItsDigest) {
  GameStage st([](zn::PrefsStore& p) { p.SetInt("money", 100); });
  zn::GameObject* labelObj = st.scene.CreateObject("moneyText");
  auto* label = labelObj->AddComponent<zn::Label>();
  st.pm->moneyText = label;
  st.Frames(1);
  EXPECT_EQ(st.pm->money, 100) << "the city start reads money without verification";
  EXPECT_EQ(label->text(), "100");
  st.pm->TakeMoney(-150, true);
  EXPECT_EQ(st.pm->money, 0);
  EXPECT_EQ(st.prefs->GetInt("money"), 0) << "clamped before it is stored, not left at -50 until a save";
  EXPECT_EQ(st.prefs->GetString(zn::IntegritySettings{}.moneyDigestKey), "d64e4f653c62a0b476f29493f56a035c")
      << "md5sum of 0 followed by the salt";
  // Running from 100 to 0 takes 8 tens and 20 ones; the first step happens in TakeMoney, so 27
  // frames are enough.
  st.Frames(30);
  EXPECT_EQ(label->text(), "0");
}

TEST(PlayerManager, StartShowsOutfitKillsAndOwnedWeapons) {
  GameStage st([](zn::PrefsStore& p) {
    p.SetInt("Cloth", 1);
    p.SetInt("Weap2", 1);
    // Only the checkpoint key is set for weapon 3, so the normal start must leave it unowned and
    // the mission restart below must grant it.
    p.SetInt("M_Weap3", 1);
  });
  zn::GameObject* skins[3] = {st.scene.CreateObject("s0"), st.scene.CreateObject("s1"),
                              st.scene.CreateObject("s2")};
  st.pm->skines = {skins[0], skins[1], skins[2]};
  auto* kills = st.scene.CreateObject("kills")->AddComponent<zn::Label>();
  kills->SetText("17");
  st.pm->zombieText = kills;
  st.pm->zombie = 17;
  zn::GameObject* buttons[3] = {st.scene.CreateObject("b2"), st.scene.CreateObject("b3"),
                                st.scene.CreateObject("b4")};
  st.pm->weapons = {{2, false, 12, buttons[0]}, {3, false, 0, buttons[1]}, {4, false, 0, buttons[2]}};
  st.Frames(1);
  EXPECT_FALSE(skins[0]->activeSelf());
  EXPECT_TRUE(skins[1]->activeSelf());
  EXPECT_FALSE(skins[2]->activeSelf());
  EXPECT_EQ(kills->text(), "0");
  EXPECT_EQ(st.pm->zombie, 17) << "only the label is reset";
  const bool owned[3] = {true, false, false};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(st.pm->weapons[i].have, owned[i]) << st.pm->weapons[i].ID;
    EXPECT_EQ(buttons[i]->activeSelf(), owned[i]) << st.pm->weapons[i].ID;
  }
  EXPECT_EQ(st.pm->weapons[0].ammo, 12) << "the in-memory ammunition is kept";

  st.pm->Init(false, true);
  EXPECT_TRUE(st.pm->weapons[1].have) << "the checkpoint copy decides with a mission";
  EXPECT_TRUE(buttons[1]->activeSelf());
  EXPECT_TRUE(skins[1]->activeSelf()) << "the outfit has no checkpoint copy";
}

TEST(PlayerManager, StoredMoneyCarriesItsDigestCheckpointDoesNot) {
  GameStage st;
  st.Frames(1);
  st.pm->TakeMoney(250, false);
  // MD5 of "250" followed by the salt, fixed for good so that existing saves stay readable.
  const char* kDigest250 = "ae93cbccdd8b6e2f5a711aa524376642";
  EXPECT_EQ(st.prefs->GetInt("money"), 250);
  EXPECT_EQ(st.prefs->GetString("Pz4nW8cLhE"), kDigest250);
  EXPECT_EQ(zn::MoneyIntegrity::VerifyMoney(*st.prefs), 250) << "the menu accepts what the city wrote";
  // Set directly, so the plain money key still says 250. A checkpoint save that touched the plain
  // sum or its digest would break the next three checks.
  st.pm->money = 900;
  st.pm->MissionSave();
  EXPECT_EQ(st.prefs->GetInt("M_money"), 900);
  EXPECT_EQ(st.prefs->GetInt("money"), 250);
  EXPECT_EQ(st.prefs->GetString("Pz4nW8cLhE"), kDigest250);
  st.pm->money = 250;
  st.pm->Save(false);
  EXPECT_EQ(st.prefs->GetString("Pz4nW8cLhE"), kDigest250);
}

}  // namespace
}  // namespace Zarnet
