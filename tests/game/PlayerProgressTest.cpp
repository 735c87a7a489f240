// Money, inventory, kills, messages, pick-ups and the saved profile of the player manager.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <set>

#include "core/Item.h"
#include "core/NewGame.h"
#include "engine/core/GameStats.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

zn::Label* MakeLabel(GameStage& st, const char* name) {
  return st.scene.CreateObject(name)->AddComponent<zn::Label>();
}

// Checks one fixed timeline of 0.02 s frames for both values of the stop argument. At 0.6 s the
// text is still the first message either way; only at 1.0 s do the two cases part.
TEST(PlayerProgress, SecondMessageIsDroppedOrFollowsTheFirst) {
  struct Case {
    bool stop;
    const char* shownAt1s;  // the text in the box 1 s after the first message
    bool boxAt2s;           // the box still shows 2 s after the first message
  };
  // First: 3 s. Second at 0.2 s for 1 s: dropped, or after the first slides down (0.5 s).
  const Case cases[] = {{false, "first", true}, {true, "second", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop ? "stop" : "no stop");
    GameStage st;
    zn::Label* text = MakeLabel(st, "message");
    // The label's own object serves as the box, so its active state tells whether the message is
    // showing.
    st.pm->message = &text->gameObject();
    st.pm->messageText = text;
    st.Frames(1);
    st.pm->TextMessage(3.0f, "first", false);
    EXPECT_TRUE(st.pm->mes);
    st.Frames(10);  // 0.2 s
    st.pm->TextMessage(1.0f, "second", c.stop);
    st.Frames(20);  // 0.6 s: the first is sliding down
    EXPECT_EQ(text->text(), "first");
    st.Frames(20);  // 1.0 s
    EXPECT_EQ(text->text(), c.shownAt1s);
    EXPECT_TRUE(text->gameObject().activeSelf());
    // The box is up at this point in both cases, but for different messages: the first one runs
    // until 3.51 s, the second one until 2.21 s.
    st.Frames(50);  // 2.0 s
    EXPECT_EQ(text->gameObject().activeSelf(), c.boxAt2s);
    st.Frames(150);  // 5.0 s: both over (the kept one ended at 0.71 + 1.5 s or 3.51 s)
    EXPECT_FALSE(text->gameObject().activeSelf());
    EXPECT_FALSE(st.pm->mes);
  }
}

TEST(PlayerProgress, MessageTimesAreRealSeconds) {
  GameStage st;
  zn::Label* text = MakeLabel(st, "message");
  st.pm->message = &text->gameObject();
  st.Frames(1);
  st.scene.time().timeScale = 0.0f;  // paused game: the message still runs its 0.01 + 1 + 0.5 s
  st.pm->TextMessage(1.0f, "hello", false);
  // The message lasts 1.51 s, which is 75.5 frames: after 74 frames (1.48 s) it still shows, after
  // 77 (1.54 s) it is gone.
  st.Frames(74);
  EXPECT_TRUE(text->gameObject().activeSelf());
  st.Frames(3);
  EXPECT_FALSE(text->gameObject().activeSelf());
}

// Every non-player death goes through the kill counter: the tenth, twentieth, … pulse the
// panel, and the visit's best is stored once the old record is beaten.
TEST(PlayerProgress, EveryTenthKillPulsesThePanelAndRecordsTheVisitBest) {
  // With a record of 12, the first twelve kills leave the stored value alone and the thirteenth is
  // the first to raise it, to 13.
  GameStage st([](zn::PrefsStore& p) { p.SetInt("KillsSes", 12); });
  zn::GameObject* panel = st.scene.CreateObject("zombiePanel");
  zn::Label* label = MakeLabel(st, "kills");
  st.pm->zombiePanel = panel;
  st.pm->zombieText = label;
  st.Frames(1);
  std::set<int> pulsed;
  for (int kill = 1; kill <= 21; ++kill) {
    // A non-player character dies (killed by the player or not): the counter counts it.
    zn::GameObject* npc = st.scene.CreateObject("npc");
    // Each character stands one metre further out than the one before, which keeps the new one off
    // the spot of the last.
    npc->transform().SetPosition({-10.0f - static_cast<float>(kill), 0.05f, 10});
    auto* who = npc->AddComponent<StatesManager>();
    who->isAI = true;
    st.Frames(1);
    who->curHealth = 0;
    // The first argument alternates between kills, so a counter that depended on it would miss
    // every other death and the tenth would not pulse on time.
    ASSERT_TRUE(who->CheckDeath(kill % 2 == 0, false));
    st.Frames(5);  // 0.12 s: a pulse has grown the panel to 1.4 by now
    if (panel->transform().localScale().x > 1.3f) pulsed.insert(kill);
    st.Frames(30);  // 0.72 s: every pulse is over
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-5f) << kill;
    EXPECT_EQ(st.prefs->GetInt("KillsSes"), std::max(12, kill)) << kill;
  }
  EXPECT_EQ(pulsed, (std::set<int>{10, 20}));
  EXPECT_EQ(label->text(), "21");
}

TEST(PlayerProgress, BarsAndAmmoLabelFollowThePlayer) {
  GameStage st;
  auto* health = st.scene.CreateObject("hb")->AddComponent<zn::UiImage>();
  auto* armor = st.scene.CreateObject("ab")->AddComponent<zn::UiImage>();
  zn::Label* ammo = MakeLabel(st, "ammo");
  st.pm->healthBar = health;
  st.pm->armorBar = armor;
  st.pm->ammoText = ammo;
  st.Frames(1);
  st.player->curHealth = 50;  // of 100: a quarter circle at full, so an eighth
  st.player->curArmor = 25;   // of 50: an eighth at full, so a sixteenth
  // The label pairs the loaded bullets with the magazine size, 12/30; the 60 carried ones do not
  // appear in it.
  st.player->curWeapon = {3, WeaponType::rifle, 30, 12, 60};
  st.Frames(1);
  EXPECT_FLOAT_EQ(health->fillAmount, 0.125f);
  EXPECT_FLOAT_EQ(armor->fillAmount, 0.0625f);
  EXPECT_EQ(ammo->text(), "12/30");
  // A melee weapon clears the label instead of showing 0/0.
  st.player->curWeapon = {0, WeaponType::melee, 0, 0, 0};
  st.Frames(1);
  EXPECT_EQ(ammo->text(), "");
}

TEST(PlayerProgress, InventoryOperations) {
  struct Case {
    const char* name;
    bool owned;
    int op;  // 0 pick-up, 1 shop magazines, 2 shop bullets
    int amount;
    int curAmmo, curCarrying, entryAmmo;  // expected, from 5 + 10 bullets in a 30-round gun
  };
  // An owned gun keeps its 5 loaded bullets and everything new is carried. For a gun not yet
  // owned, whole magazines set the load to 30 and the rest is carried (two magazines: 10 + 30 =
  // 40), while loose bullets only fill the gap of 25, so 40 of them leave 15 to carry: 10 + 15 =
  // 25. The entry simply grows by what was bought, from 15.
  const Case cases[] = {
      {"pick-up, owned", true, 0, 0, 5, 40, 45},
      {"pick-up, not owned", false, 0, 0, 30, 10, 45},
      {"two magazines, owned", true, 1, 2, 5, 70, 75},
      {"two magazines, not owned", false, 1, 2, 30, 40, 75},
      {"40 bullets, owned", true, 2, 40, 5, 50, 55},
      {"40 bullets, not owned", false, 2, 40, 30, 25, 55},
      {"10 bullets, not owned", false, 2, 10, 15, 10, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStage st;
    zn::GameObject* button = st.scene.CreateObject("b");
    st.pm->weapons = {{3, c.owned, 15, button}};
    st.Frames(1);
    // The start takes ownership from the store, which has no Weap3 key here, so the value given in
    // the list above does not last and has to be set again after the first frame.
    st.pm->weapons[0].have = c.owned;  // as bought earlier in this visit
    st.player->curWeapon = {3, WeaponType::rifle, 30, 5, 10};
    // Stays at -1 unless the hook is called, which tells "no switch" apart from a switch to any
    // real weapon.
    int switched = -1;
    st.pm->hooks.equipWeapon = [&](int id) { switched = id; };
    if (c.op == 0) st.pm->TakeWeapon(3, 30);
    // Here the amount counts magazines, so 2 adds 60 bullets to the entry; in the call below it
    // counts single bullets.
    if (c.op == 1) st.pm->TakeWeapon(3, c.amount, true, true);
    if (c.op == 2) st.pm->TakeWeapon(3, c.amount, false, false);
    EXPECT_EQ(st.player->curWeapon.curAmmo, c.curAmmo);
    EXPECT_EQ(st.player->curWeapon.curCarrying, c.curCarrying);
    EXPECT_EQ(st.pm->weapons[0].ammo, c.entryAmmo);
    EXPECT_TRUE(st.pm->weapons[0].have);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(switched, c.op == 1 ? 3 : -1);
    int ammo = -1;
    EXPECT_TRUE(st.pm->HaveWeapon(3, ammo));
    EXPECT_EQ(ammo, c.entryAmmo);
    // Asking for a weapon that is not in the list also overwrites the ammunition argument with 0,
    // so a caller does not keep the count of an earlier query.
    EXPECT_FALSE(st.pm->HaveWeapon(4, ammo));
    EXPECT_EQ(ammo, 0);
  }
}

TEST(PlayerProgress, LentWeaponShowsOnlyItsButtonAndKeepsOwnership) {
  GameStage st;
  zn::GameObject* b1 = st.scene.CreateObject("b1");
  zn::GameObject* b3 = st.scene.CreateObject("b3");
  st.pm->weapons = {{1, true, 12, b1, true}, {3, false, 0, b3}};
  st.Frames(1);
  st.player->curWeapon = {3, WeaponType::rifle, 30, 0, 0};
  // The second argument is a number of spare magazines: 30 loaded and 4 × 30 = 120 carried. The
  // owned weapon's button disappears meanwhile, and the lent one never becomes owned.
  st.pm->GiveWeaponForTime(3, 4);
  EXPECT_FALSE(b1->activeSelf());
  EXPECT_TRUE(b3->activeSelf());
  EXPECT_EQ(st.player->curWeapon.curAmmo, 30);
  EXPECT_EQ(st.player->curWeapon.curCarrying, 120);
  EXPECT_FALSE(st.pm->weapons[1].have);
  // Copies what the weapon in hand holds into its list entry: 30 + 120 = 150.
  st.pm->UpdateAmmo();
  EXPECT_EQ(st.pm->weapons[1].ammo, 150);
}

// A pick-up on the player's spot, taken (or not) through its trigger in the next physics step.
Item* DropAt(GameStage& st, Items kind, int value) {
  zn::GameObject* o = st.scene.CreateObject("pickup");
  // Raised 0.9 m from the player's origin so that the one-metre box overlaps the body and the
  // trigger fires without the player moving.
  o->transform().SetPosition(st.player->transform().position() + zn::Vec3(0, 0.9f, 0));
  o->AddComponent<zn::BoxCollider>(zn::Vec3(1.0f))->SetTrigger(true);
  Item* it = o->AddComponent<Item>();
  // The kind and value are filled in before any frame runs, so the step that detects the touch
  // already sees them.
  it->item = kind;
  it->valueEffect = value;
  return it;
}

TEST(PlayerProgress, PickUpsGiveTheirValueOrStay) {
  struct Case {
    const char* name;
    Items kind;
    int health, armor;  // the player's before touching it
    bool stays;
    int healthAfter, armorAfter;
  };
  // Each pick-up is worth 25. Armour stops at 50, so 40 + 25 gives 50 and not 65, while 60 health
  // becomes 85. A pick-up that could add nothing stays where it is, but the star is taken although
  // neither figure changes.
  const Case cases[] = {
      {"armour, full", Items::armor, 100, 50, true, 100, 50},
      {"armour, some", Items::armor, 100, 40, false, 100, 50},
      {"health, full", Items::health, 100, 0, true, 100, 0},
      {"health, hurt", Items::health, 60, 0, false, 85, 0},
      {"star", Items::star, 60, 0, false, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStage st;
    st.Frames(10);
    st.player->curHealth = c.health;
    st.player->curArmor = c.armor;
    // A weak reference turns false once the item is destroyed, so it can be tested after the
    // frames, when a plain pointer might dangle.
    zn::Weak<Item> it = DropAt(st, c.kind, 25);
    st.Frames(3);
    EXPECT_EQ(static_cast<bool>(it), c.stays);
    EXPECT_EQ(st.player->curHealth, c.healthAfter);
    EXPECT_EQ(st.player->curArmor, c.armorAfter);
  }
}

TEST(PlayerProgress, MoneyPickUpOfFiftyGivesFortyFiveToFiftyFour) {
  GameStage st;
  st.Frames(10);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    const int before = st.pm->money;
    zn::Weak<Item> it = DropAt(st, Items::money, 50);
    st.Frames(2);
    ASSERT_FALSE(it) << "taken";
    seen.insert(st.pm->money - before);
  }
  EXPECT_EQ(*seen.begin(), 45);
  EXPECT_EQ(*seen.rbegin(), 54);
  // Ten different values between 45 and 54 mean that every whole number in the range came up, both
  // ends included. With 300 evenly spread draws, missing one of them is practically impossible.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(st.prefs->GetInt("money"), st.pm->money);
}

TEST(PlayerProgress, DroppedPickUpsVanishAfterSixtySecondsAndClearingTakesAmmoAndMoney) {
  GameStage st;
  st.Frames(1);
  auto place = [&](Items kind, bool dropped) {
    zn::GameObject* o = st.scene.CreateObject("far");
    // Far from the player and without a collider, so nothing can take these items; only the timer
    // or the clearing call can remove them.
    o->transform().SetPosition({40, 1, 40});
    Item* it = o->AddComponent<Item>();
    it->item = kind;
    it->destroy = dropped;
    return zn::Weak<Item>(it);
  };
  zn::Weak<Item> dropped = place(Items::health, true), lying = place(Items::health, false);
  st.Frames(50 * 59);
  EXPECT_TRUE(dropped) << "59 s";
  // Brings the total to 3010 frames, 60.2 s, just past the limit, while the item that was not
  // dropped has to survive the same time.
  st.Frames(60);
  EXPECT_FALSE(dropped) << "61 s";
  EXPECT_TRUE(lying);
  // Placed only now and not marked as dropped, so it cannot be the timer that removes them below.
  zn::Weak<Item> ammo = place(Items::ammo, false), money = place(Items::money, false);
  st.pm->DestroingObjects(true);
  st.Frames(1);
  EXPECT_FALSE(ammo);
  EXPECT_FALSE(money);
  EXPECT_TRUE(lying) << "health pick-ups stay";
}

TEST(PlayerProgress, SaveWritesTheProfileAndMissionRestoreTakesBackWhatTheVisitBought) {
  GameStage st([](zn::PrefsStore& p) {
    p.SetInt("M_Weap3", 0);
    p.SetInt("M_Weap5", 1);
  });
  zn::GameObject* b[3] = {st.scene.CreateObject("b1"), st.scene.CreateObject("b3"), st.scene.CreateObject("b5")};
  st.pm->weapons = {{1, true, 12, b[0], true}, {3, false, 0, b[1]}, {5, false, 0, b[2]}};
  st.Frames(1);
  st.pm->TakeWeapon(3, 30);  // bought during the mission
  // Save counts the weapon in hand afresh, so Ammo3 becomes 20 + 40 = 60 and not the 30 taken
  // above. Weapon 1 is not in hand and keeps its 12.
  st.player->curWeapon = {3, WeaponType::rifle, 30, 20, 40};
  st.player->curHealth = 70;
  st.pm->money = 250;
  st.pm->saveID = 4;
  st.pm->Save(false);
  const std::pair<const char*, int> ints[] = {{"healthMax", 100}, {"health", 70}, {"armor", 0}, {"money", 250},
                                              {"Weap1", 1},       {"Ammo1", 12},  {"Weap3", 1}, {"Ammo3", 60},
                                              {"Weap5", 0},       {"SaveID", 4}};
  // The fallback of -99 exposes a key that was never written; with 0 as fallback, a missing armor
  // or Weap5 would pass unnoticed.
  for (auto [k, v] : ints) EXPECT_EQ(st.prefs->GetInt(k, -99), v) << k;
  EXPECT_EQ(st.prefs->GetFloat("stamina"), 1.0f);
  EXPECT_EQ(st.prefs->GetString("Pz4nW8cLhE"), "ae93cbccdd8b6e2f5a711aa524376642") << "md5sum of 250 + salt";

  st.pm->Init(false, true);
  // Weapon 1 is owned through its start flag, weapon 3 is lost because M_Weap3 is 0 although the
  // plain key now says 1, and weapon 5 comes from M_Weap5.
  const bool owned[3] = {true, false, true};  // start weapon; bought in the failed visit; checkpoint
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(st.pm->weapons[i].have, owned[i]) << st.pm->weapons[i].ID;
    EXPECT_EQ(b[i]->activeSelf(), owned[i]) << st.pm->weapons[i].ID;
  }
  EXPECT_EQ(st.pm->weapons[1].ammo, 60) << "the ammunition of the visit is kept";
}

TEST(PlayerProgress, NewGameResetsItsListAndKeepsTheRest) {
  GameStage st([](zn::PrefsStore& p) {
    // No reset value is 7, so a key that still reads 7 was certainly left alone. With {0, 2}
    // passed, Weap2 goes to 0 while Weap0 keeps its 7.
    for (const char* k : {"Weap0", "Weap2", "Ammo2", "Cloth1", "Car", "CarHave1", "KillsSes", "M_money", "Graph"})
      p.SetInt(k, 7);
    p.SetInt("money", 900);
    p.SetInt("SaveID", 3);
    p.SetString("LastGiftDate", "Monday");
    p.SetInt("Day", 4);
  });
  EXPECT_TRUE(ResetForNewGame(*st.prefs, {0, 2}));
  const std::pair<const char*, int> reset[] = {{"FirstPlay", 0}, {"healthMax", 100}, {"health", 100}, {"armor", 0},
                                               {"money", 0},     {"Weap2", 0},       {"Ammo2", 0},    {"SaveID", -1},
                                               {"Cloth", 0},     {"Cloth1", 0},      {"Cloth2", 0},   {"Day", 1}};
  for (auto [k, v] : reset) EXPECT_EQ(st.prefs->GetInt(k, -99), v) << k;
  for (const char* k : {"Weap0", "Car", "CarHave1", "KillsSes", "M_money", "Graph"})
    EXPECT_EQ(st.prefs->GetInt(k), 7) << k << " is kept";
  EXPECT_EQ(st.prefs->GetFloat("stamina"), 1.0f);
  EXPECT_EQ(st.prefs->GetString("Pz4nW8cLhE"), "d64e4f653c62a0b476f29493f56a035c") << "md5sum of 0 + salt";
  // These three are stored as text, so they are read back with GetString rather than as numbers.
  for (const char* k : {"LastCash0", "LastCash2", "Destroy1"}) EXPECT_EQ(st.prefs->GetString(k), "0") << k;
  EXPECT_EQ(st.prefs->GetString("LastGiftDate", "x"), "");
}

// The run's figures: a profile whose money was edited by hand (its digest no longer matches)
// reports money_digest_ok false until the next money write stores a fresh digest; a death
// counts one death, one respawn and its save.
TEST(PlayerProgress, RunFiguresReportMoneyItsCheckDeathsRespawnsAndSaves) {
  GameStage st([](zn::PrefsStore& p) {
    p.SetInt("money", 700);
    p.SetString("Pz4nW8cLhE", "ae93cbccdd8b6e2f5a711aa524376642");  // the digest of 250
  });
  zn::GameStats& gs = st.runtime->gameStats();
  st.Frames(2);
  EXPECT_EQ(gs.Get("money"), 700);
  // Checked before reading, so that a figure nobody reported is not mistaken for the expected 0.
  ASSERT_TRUE(gs.Has("money_digest_ok"));
  EXPECT_EQ(gs.Get("money_digest_ok"), 0.0) << "700 does not pass the digest of 250";
  for (const char* k : {"saves", "pickups", "deaths", "respawns"}) EXPECT_TRUE(gs.Has(k)) << k << " listed from the start";
  st.pm->TakeMoney(50, false);
  st.Frames(1);
  EXPECT_EQ(gs.Get("money"), 750);
  EXPECT_EQ(gs.Get("money_digest_ok"), 1.0);
  st.player->ExplosionHit(1000.0f, false, false, false);  // a death; its event starts the sequence
  // Four seconds, enough for the whole sequence from death to respawn and its save.
  st.Frames(200);
  EXPECT_EQ(gs.Get("deaths"), 1);
  EXPECT_EQ(gs.Get("respawns"), 1);
  EXPECT_EQ(gs.Get("saves"), 1);
  // The death costs 150 here, 750 down to 600, and the digest checked next shows that this
  // deduction went through a write that renews it.
  EXPECT_EQ(gs.Get("money"), 600);
  EXPECT_EQ(gs.Get("money_digest_ok"), 1.0);
}

TEST(PlayerProgress, LeavingTheCityKeepsHealthWeaponsAndAmmunition) {
  GameStage st;
  st.pm->weapons = {{3, false, 0, nullptr}};
  st.Frames(1);
  st.pm->TakeWeapon(3, 30);
  st.player->curHealth = 64;
  // Nothing calls Save here: removing the manager's object must itself write the profile, so
  // values changed since the start are not lost when the scene goes away.
  st.scene.Remove(&st.pm->gameObject());
  st.Frames(1);
  EXPECT_EQ(st.prefs->GetInt("health"), 64);
  EXPECT_EQ(st.prefs->GetInt("Weap3"), 1);
  EXPECT_EQ(st.prefs->GetInt("Ammo3"), 30);
}

// A process saving again and again is killed at random moments: the store holds one whole save.
TEST(PlayerProgress, SigkillMidSaveLeavesTheOldProfileOrTheNew) {
  // All twelve runs share this store, so each child carries on from whatever its killed
  // predecessor left behind.
  const std::string path = testing::TempPrefsPath();
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // The stage is built inside the child, so the parent does not have the store open while the
      // child is writing to it.
      GameStage st({}, path);
      st.pm->weapons = {{1, true, 0, nullptr}, {2, true, 0, nullptr}, {3, true, 0, nullptr}};
      // Has no end of its own: the loop stops when the process is killed or the pipe fails.
      // Numbering continues from the stored SaveID, so values keep rising from run to run.
      for (int v = st.prefs->GetInt("SaveID", 0) + 1;; ++v) {
        // Every saved figure gets the same number v, so a store holding parts of two saves shows
        // up as unequal values.
        st.player->curHealth = st.player->maxHealth = st.player->curArmor = v;
        st.pm->money = v;
        for (UIWeapon& w : st.pm->weapons) w.ammo = v;
        st.pm->saveID = v;
        st.pm->Save(false);
        st.pm->MissionSave();
        // Sent only after both saves have returned, so a number the parent has read must be found
        // in the store later.
        const std::int32_t ack = v;
        if (::write(fds[1], &ack, sizeof ack) != sizeof ack) ::_exit(4);
      }
    }
    ::close(fds[1]);
    std::int32_t ack = 0, last = -1;
    // Waiting for at least one acknowledgement guarantees a checkpoint from this run. Otherwise an
    // earlier stop at save 9 with checkpoint 8, followed by a kill right after save 10, would
    // leave a gap of two and fail the check below.
    const int killAfter = 1 + run % 5;
    for (int got = 0; got < killAfter && ::read(fds[0], &ack, sizeof ack) == sizeof ack; ++got) last = ack;
    ::usleep(static_cast<useconds_t>(run * 37 % 300));
    ::kill(pid, SIGKILL);
    // The child is reaped before the pipe is drained, so no new number can arrive and last ends as
    // the highest one sent. The drain finishes because the parent has closed its own write end,
    // leaving no writer.
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
    ::close(fds[0]);

    zn::PrefsStore store(path);
    const int v = store.GetInt("SaveID", -1);
    // The store may be ahead of last, when the kill fell between a save and its acknowledgement,
    // but it must not be behind.
    EXPECT_GE(v, last) << "an acknowledged save was lost";
    for (const char* k : {"healthMax", "health", "armor", "money", "Ammo1", "Ammo2", "Ammo3"})
      EXPECT_EQ(store.GetInt(k, -1), v) << k << ": a mix of two saves";
    const int m = store.GetInt("M_money", -1);
    // Save runs before MissionSave, so a kill between the two leaves the checkpoint exactly one
    // behind: save 8 beside checkpoint 7.
    EXPECT_TRUE(m == v || m == v - 1) << "checkpoint " << m << " beside save " << v;
    for (const char* k : {"M_healthMax", "M_health", "M_armor", "M_Ammo1", "M_Ammo2", "M_Ammo3"})
      EXPECT_EQ(store.GetInt(k, -1), m) << k << ": a mix of two checkpoints";
  }
  // Deletes the directory around the store as well, so TempPrefsPath has to return a file in a
  // directory of its own.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
}  // namespace Zarnet
