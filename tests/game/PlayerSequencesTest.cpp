// Death and respawn, mission refusal and success, and the cut-scene with its skip.
#include "engine/anim/Animator.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/ResetButtons.h"
#include "hud/Minimap.h"
#include "population/CreateAI.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// The pieces of the death and mission screen that the tests read back. The raw pointers lead into
// the stage's scene, so a Screen is of use just as long as its GameStage lives.
struct Screen {
  zn::Label* massive;
  zn::UiImage* blackPanel;
  zn::Label* reward;
};

// Builds the texts and the black panel and links them to the player manager. For both texts the
// manager gets the object, to switch it on and off, and the label, to write the words. Call it
// before the sequence under test starts.
Screen AddScreen(GameStage& st) {
  Screen s;
  s.massive = st.scene.CreateObject("massiveText")->AddComponent<zn::Label>();
  s.blackPanel = st.scene.CreateObject("blackPanel")->AddComponent<zn::UiImage>();
  s.reward = st.scene.CreateObject("rewardText")->AddComponent<zn::Label>();
  st.pm->massiveText = &s.massive->gameObject();
  st.pm->massiveLabel = s.massive;
  st.pm->blackPanel = s.blackPanel;
  st.pm->rewardText = &s.reward->gameObject();
  st.pm->rewardLabel = s.reward;
  return s;
}

TEST(PlayerSequences, DeathShowsItsTitlePaysThePenaltyAndRespawnsWhole) {
  struct Case {
    bool inCar;
    int money, moneyAfter;
    const char* title;
  };
  // The title follows from whether the player dies in a car. The penalty is 150 but stops at zero:
  // 400 - 150 = 250, while 100 leaves 0 and not -50.
  const Case cases[] = {{true, 100, 0, "Wasted"}, {false, 100, 0, "Eated"}, {false, 400, 250, "Eated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " with " + std::to_string(c.money));
    GameStage st([&](zn::PrefsStore& p) { p.SetInt("money", c.money); });
    Screen s = AddScreen(st);
    int fastOut = 0;
    // Stands in for getting out of the car. Besides counting the call it has to put the player
    // back to the normal state, which nothing else in this test does.
    st.pm->hooks.fastOut = [&] {
      ++fastOut;
      st.player->curState = CharState::normal;
    };
    auto* spawner = st.scene.CreateObject("Spawner")->AddComponent<CreateAI>();
    st.Frames(5);
    // Away from the start, so that the distance check at the end measures a real move by the
    // respawn.
    st.player->transform().SetPosition({30, 0.05f, -20});
    if (c.inCar) st.player->curState = CharState::car;
    st.player->curHealth = 0;
    ASSERT_TRUE(st.player->CheckDeath(false, false)) << "the character's death starts the sequence";
    // Five frames are 0.1 s at the stage's 50 frames a second, well inside the 2 s of the title,
    // so the state seen here is that of the sequence's first part.
    st.Frames(5);
    EXPECT_EQ(s.massive->text(), c.title);
    EXPECT_TRUE(s.massive->gameObject().activeSelf());
    EXPECT_FALSE(spawner->createZombie) << "no zombies come while dying";
    EXPECT_EQ(st.pm->money, c.money) << "nothing is taken before the screen is black";
    st.Frames(150);  // 2 s of text, about 0.5 s of fade, the respawn, and the fade back
    EXPECT_EQ(st.pm->money, c.moneyAfter);
    // The default of -1 tells a missing key from a saved 0, which is the right value in the first
    // two cases.
    EXPECT_EQ(st.prefs->GetInt("money", -1), c.moneyAfter) << "saved";
    EXPECT_EQ(st.player->curHealth, st.player->maxHealth);
    EXPECT_EQ(st.prefs->GetInt("health", -1), 100);
    EXPECT_EQ(fastOut, c.inCar ? 1 : 0);
    EXPECT_TRUE(spawner->createZombie) << "they come again after the respawn";
    EXPECT_LT(glm::length(st.player->transform().position() - st.spawn->transform().position()), 0.5f)
        << "back at the spawn point";
    EXPECT_FALSE(s.blackPanel->gameObject().activeSelf()) << "faded back in";
  }
}

// The steps that belong to other systems run only where those systems are: a scene with none
// of them still respawns whole; one with a minimap loses its icons, one with an advertising
// front asks for one interstitial and gets the on-screen controls released first.
TEST(PlayerSequences, DeathRunsThroughWithOrWithoutTheOptionalSystems) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "systems present" : "bare scene");
    GameStage st([](zn::PrefsStore& p) { p.SetInt("money", 300); });
    Screen s = AddScreen(st);
    // An empty template is enough: the map has to create an icon from it, and the test just counts
    // icons.
    st.scene.templates().Register("Dot", [](zn::GameObject&) {});
    Minimap* map = nullptr;
    CreateAI* spawner = nullptr;
    zn::GameObject* zombie = st.scene.CreateObject("zombie");
    zn::GameObject* knob = st.scene.CreateObject("button");
    // The button and the component that resets it sit on the same object, and both exist in the
    // bare scene too, so the press further down is the same in both runs.
    auto* button = knob->AddComponent<zn::OnScreenButton>();
    knob->AddComponent<zn::ResetButtons>();
    int ads = 0, reInits = 0;
    bool heldAtAds = false;
    if (present) {
      map = st.scene.CreateObject("Minimap")->AddComponent<Minimap>();
      map->player = &st.player->gameObject();
      map->enemyIcon = "Dot";
      map->AddObject(zombie, Minimap::kEnemy);
      // Notes the button's state at the moment of the call. A look after the sequence could not
      // show whether the release came before or after the advertisement.
      st.pm->hooks.showAds = [&] {
        ++ads;
        heldAtAds = button->isHeld();
      };
      spawner = st.scene.CreateObject("Spawner")->AddComponent<CreateAI>();
      // Both hooks add to one counter, so a single death should bring it to 2. In the bare scene
      // they stay unset and the sequence has to pass over them.
      st.pm->hooks.resetVehicleEntry = [&] { ++reInits; };
      st.pm->hooks.reInitWeapons = [&] { ++reInits; };
    }
    st.Frames(2);
    // The icon must be there first, or the count of 0 after the death would prove nothing.
    if (map) {
      ASSERT_EQ(map->iconCount(), 1u);
    }
    button->Press();  // a finger still on a control when the player dies
    ASSERT_TRUE(button->isHeld());
    // Starts the sequence directly, without CheckDeath and with the health untouched. The money
    // goes from 300 to 150, the same penalty of 150 as above.
    st.pm->Death(false);
    st.Frames(200);
    EXPECT_EQ(st.pm->money, 150);
    EXPECT_EQ(st.player->curHealth, st.player->maxHealth);
    EXPECT_FALSE(s.blackPanel->gameObject().activeSelf());
    EXPECT_EQ(st.prefs->GetInt("money"), 150) << "saved";
    if (present) {
      EXPECT_EQ(map->iconCount(), 0u) << "minimap icons removed";
      EXPECT_EQ(ads, 1);
      EXPECT_FALSE(heldAtAds) << "controls released before the advertisement";
      EXPECT_TRUE(spawner->createZombie) << "spawning on again";
      EXPECT_EQ(reInits, 2);
    }
  }
}

TEST(PlayerSequences, MissionRewardIsShownAndCreditedDoubledWithTheFlag) {
  struct Case {
    bool doubled;
    const char* text;
    int money;
  };
  // The store starts with 100, so a reward of 500 gives 600. With the flag the text and the
  // payment both double: 100 + 1000 = 1100.
  const Case cases[] = {{false, "+ 500 $", 600}, {true, "+ 1000 $", 1100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameStage st([](zn::PrefsStore& p) { p.SetInt("money", 100); });
    Screen s = AddScreen(st);
    st.Frames(1);
    // Set before MissionSuccess because the flag belongs to the coming reward. It is used up by
    // it: the check further down wants it false again, so the next mission pays the plain sum.
    st.pm->doubleMoney = c.doubled;
    st.pm->MissionSuccess(500, 0, nullptr, nullptr, false);
    st.Frames(3);
    EXPECT_EQ(s.massive->text(), "Mission\nsuccess");
    st.Frames(110);  // 2.06 s: the reward text is up, the money not yet credited
    EXPECT_EQ(s.reward->text(), c.text);
    EXPECT_TRUE(s.reward->gameObject().activeSelf());
    EXPECT_EQ(st.pm->money, 100);
    // Three more seconds cover the credit, the save and the hiding of the reward text.
    st.Frames(150);
    EXPECT_EQ(st.pm->money, c.money);
    EXPECT_EQ(st.prefs->GetInt("money"), c.money) << "saved";
    EXPECT_FALSE(st.pm->doubleMoney);
    EXPECT_FALSE(s.reward->gameObject().activeSelf());
    EXPECT_TRUE(st.pm->mes) << "\"Save complete\" shows";
  }
}

TEST(PlayerSequences, RefusalRestoresTheCheckpointKeepsTheVisitsAmmunitionAndCostsNothing) {
  GameStage st([](zn::PrefsStore& p) { p.SetInt("money", 800); });
  Screen s = AddScreen(st);
  zn::GameObject* b3 = st.scene.CreateObject("b3");
  // The first weapon is owned with 12 rounds, the second is not owned yet and has b3 as its
  // object, so the refusal has one weapon to leave alone and one to take back.
  st.pm->weapons = {{1, true, 12, nullptr, true}, {3, false, 0, b3}};
  st.Frames(1);
  st.player->curHealth = 90;
  st.player->curArmor = 30;
  st.pm->sprintUI.maxValue = 1.3f;
  // The checkpoint holds health 90, armour 30, stamina 1.3, money 800 and the first weapon alone.
  // Values set above this call are what the refusal must bring back; those changed below it are
  // the visit's.
  st.pm->MissionSave();  // the mission starts

  st.pm->TakeMoney(-300, false);  // the visit: spends, buys a gun, fires, gets hurt
  st.pm->TakeWeapon(3, 30);
  st.pm->weapons[0].ammo = 4;
  st.player->curHealth = 20;
  st.player->curArmor = 0;
  st.pm->sprintUI.maxValue = 1.0f;
  st.pm->RefuseMission();
  // 80 frames are 1.6 s, enough for the screen to go black, the checkpoint to be restored and the
  // picture to come back.
  st.Frames(80);
  EXPECT_EQ(st.player->curHealth, 90);
  EXPECT_EQ(st.player->curArmor, 30);
  EXPECT_FLOAT_EQ(st.pm->sprintUI.maxValue, 1.3f);
  EXPECT_EQ(st.pm->money, 800);
  EXPECT_FALSE(st.pm->weapons[1].have) << "the gun bought in the failed mission is taken back";
  EXPECT_FALSE(b3->activeSelf());
  EXPECT_EQ(st.pm->weapons[0].ammo, 4) << "ammunition of the visit is kept";
  // TakeMoney has stored 800 - 300 = 500. The refusal puts 800 back in memory but leaves the store
  // alone, so the two differ here on purpose.
  EXPECT_EQ(st.prefs->GetInt("money"), 500) << "no save";
  EXPECT_FALSE(s.blackPanel->gameObject().activeSelf());
}

TEST(PlayerSequences, SkippedCutSceneEndsOneAndAHalfSecondsLaterAndOnlyOnce) {
  struct Case {
    int skipAtFrame;  // -1: no skip
    int endFrame;     // frame in which the cut-scene hands back
  };
  // A skip at frame 50 ends the scene 1.5 s later: 50 + 75 = 125 at 50 frames a second. Without a
  // skip it runs its full 7 s, which is 350 frames.
  const Case cases[] = {{50, 125}, {-1, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skipAtFrame);
    GameStage st;
    AddScreen(st);
    zn::GameObject* base = st.scene.CreateObject("base");
    // Starts hidden, so finding it active at the end shows that the cut-scene's end switched it
    // on.
    base->SetActive(false);
    zn::GameObject* ui = st.scene.CreateObject("groupUI");
    st.pm->baseTr = base;
    st.pm->groupUI = ui;
    int ends = 0, endFrame = -1;
    // Marks the hand-back to the player. A second call would raise the count and also overwrite
    // the frame.
    st.pm->hooks.cinemaCarToPlayer = [&] {
      ++ends;
      endFrame = static_cast<int>(st.scene.time().frameCount);
    };
    st.Frames(1);
    const int start = static_cast<int>(st.scene.time().frameCount);
    st.pm->StartRoutine(st.pm->PlayCinema());
    EXPECT_FALSE(ui->activeSelf());
    // Runs past frame 350 in both cases. If a skipped scene still reached its ordinary end as
    // well, the hook would be called again there and the count would be 2.
    for (int f = 1; f <= 420; ++f) {
      // The skip comes before the frame is run. With -1 the condition is not met for any f, so
      // that case plays through.
      if (f == c.skipAtFrame) st.pm->StopCinema();
      st.Frames(1);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endFrame - start, c.endFrame, 1);
    EXPECT_TRUE(base->activeSelf());
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_FALSE(st.pm->stop);
  }
}

// A fade adds twice the real frame time each frame: about 0.5 s whatever the frame rate.
TEST(PlayerSequences, BlackFadesTakeHalfARealSecondAndTheTeleportHappensAtFullBlack) {
  for (const int fps : {50, 60}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    // Turns seconds into the nearest whole number of frames, so that both rates cover about the
    // same real time.
    auto frames = [fps](float seconds) { return static_cast<int>(seconds * static_cast<float>(fps) + 0.5f); };
    GameStage st({}, {}, fps);
    Screen s = AddScreen(st);
    zn::GameObject* point = st.scene.CreateObject("point");
    point->transform().SetPosition({-12, 0.05f, 30});
    st.Frames(2);
    st.scene.time().timeScale = 0.3f;  // slow motion does not slow the fade
    st.pm->BlackPanel(true);
    // At 60 frames a second this is 27 frames, each adding 2/60, so the alpha is 0.9: nearly
    // black, but not yet done.
    st.Frames(frames(0.45f));
    EXPECT_LT(s.blackPanel->color.a, 1.0f);
    EXPECT_GT(s.blackPanel->color.a, 0.8f);
    // Goes past the half second. The sum would now be above 1, so the exact 1.0 shows that the
    // alpha is capped.
    st.Frames(frames(0.1f));
    EXPECT_FLOAT_EQ(s.blackPanel->color.a, 1.0f);
    EXPECT_TRUE(s.blackPanel->gameObject().activeSelf()) << "stays black";
    st.pm->BlackPanel(false);
    st.Frames(frames(0.55f));
    EXPECT_FALSE(s.blackPanel->gameObject().activeSelf());

    st.scene.time().timeScale = 1.0f;
    st.pm->BlackScreenTransform(point->transform());
    // After 0.4 s the alpha is about 0.8, so the player must still be where he was. The next 0.2 s
    // cross the half second at which the screen is black and the move happens.
    st.Frames(frames(0.4f));
    EXPECT_GT(glm::length(st.player->transform().position() - point->transform().position()), 1.0f)
        << "not moved before the screen is black";
    st.Frames(frames(0.2f));
    EXPECT_LT(glm::length(st.player->transform().position() - point->transform().position()), 0.5f);
    EXPECT_TRUE(s.blackPanel->gameObject().activeSelf());
    st.Frames(frames(1.2f));
    EXPECT_FALSE(s.blackPanel->gameObject().activeSelf());
  }
}

TEST(PlayerSequences, RepeatPanelContinuesOrTurnsADeathIntoARefusal) {
  struct Case {
    bool refuse;
    int moneyAfter;  // 400 at the mission's start, 500 when dying
  };
  // The mission starts with 400 and the player dies with 500. Going on pays the usual penalty, 500
  // - 150 = 350; refusing brings back the checkpoint's 400 with no penalty on top.
  const Case cases[] = {{false, 350}, {true, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse ? "refuse" : "repeat");
    GameStage st([](zn::PrefsStore& p) { p.SetInt("money", 400); });
    AddScreen(st);
    zn::GameObject* panel = st.scene.CreateObject("repeatPanel");
    st.pm->repeatPanel = panel;
    st.Frames(1);
    st.pm->MissionSave();
    st.pm->TakeMoney(100, false);
    st.pm->Death(false);
    // 0.4 s into the death the title is still up and no money has been taken, so the choice comes
    // while the sequence is waiting.
    st.Frames(20);
    st.scene.time().timeScale = 0.0f;  // the story pauses the game under the panel
    if (c.refuse)
      st.pm->StopDeath();
    else
      st.pm->RepeatMis();
    EXPECT_FALSE(panel->activeSelf());
    // RepeatMis must set the time going at once. For the refusal the time scale is checked after
    // the frames below, when its sequence is through.
    if (!c.refuse) {
      EXPECT_EQ(st.scene.time().timeScale, 1.0f);
    }
    st.Frames(200);
    EXPECT_EQ(st.pm->money, c.moneyAfter);
    EXPECT_EQ(st.scene.time().timeScale, 1.0f);
  }
}

}  // namespace
}  // namespace Zarnet
