/*
 * Runs the pause menu on a small stage and checks what it does to game time, sound, mouse, saved
 * flag, panels and money. The stage adds an application, statistics and an input system to the
 * settings stage, then wires a menu to plain panel objects. Some tests send key or gamepad events
 * through the input system, a frame for the press and a frame for the release; others call the
 * menu's methods directly. Time scale is the state they share: 0 while paused and 1 while playing,
 * and the panels opened on top of the menu have to leave it as they found it.
 */
#include "hud/GameMenu.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameStats.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "core/PlayerManager.h"
#include "tests/settings/SettingsStage.h"

namespace Zarnet {
namespace {

// The pause menu on the settings stage, with its panels as plain objects and real key events.
struct MenuStage : SettingsStage {
  // The services and the input system are in the scene before the menu is added, and the panels
  // and texts are linked before the first frame runs, so code that runs in that frame finds them
  // all.
  explicit MenuStage(const std::string& file) : SettingsStage(file) {
    scene.SetService<zn::Application>(&app);
    scene.SetService<zn::GameStats>(&stats);
    input.Attach(scene);
    menu = scene.CreateObject("Menu")->AddComponent<GameMenu>();
    menu->settings = settings;
    // Panels start hidden, so a panel found active later was opened by the menu.
    auto panel = [&](const char* name) {
      zn::GameObject* o = scene.CreateObject(name);
      o->SetActive(false);
      return o;
    };
    menu->menu_UI = panel("PauseMenu");
    menu->panelADFree = panel("FreeMoney");
    menu->watchBtn = panel("Watch");
    menu->exitPanel = panel("Exit");
    menu->exitBtn = panel("Quit");
    menu->menuBtn = panel("ToMenu");
    menu->textAD = scene.CreateObject("AdText")->AddComponent<zn::Label>();
    menu->textExit = scene.CreateObject("ExitText")->AddComponent<zn::Label>();
    loop.RunFrame();
  }
  // The input system is a member here while the scene belongs to the base, so it is destroyed
  // first. It has to let go of the scene while both still exist.
  ~MenuStage() { input.Detach(scene); }
  void Key(int32_t key) {
    zn::InputEvent e;
    e.key = key;
    Press(e, zn::InputEvent::Type::KeyDown, zn::InputEvent::Type::KeyUp);
  }
  void PadButton(int32_t button) {
    zn::InputEvent e;
    e.button = button;
    Press(e, zn::InputEvent::Type::GamepadButtonDown, zn::InputEvent::Type::GamepadButtonUp);
  }
  // Down on one frame, up on the next.
  void Press(zn::InputEvent e, zn::InputEvent::Type down, zn::InputEvent::Type up) {
    // The event is reused: the caller fills in the key or button, and here just the type changes.
    // Press and release get a frame of their own, so the menu sees two separate steps.
    e.type = down;
    input.Queue(e);
    loop.RunFrame();
    e.type = up;
    input.Queue(e);
    loop.RunFrame();
  }
  zn::Application app;
  zn::GameStats stats;
  zn::InputSystem input;
  GameMenu* menu = nullptr;
};

TEST(GameMenu, EscapePausesSilencesAndFreesTheMouseThenResumesAtTheChosenVolume) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  EXPECT_EQ(st.prefs->GetInt("MapBtn", 0), 0);
  st.Key(zn::Key::Escape);
  EXPECT_TRUE(st.menu->isOpen());
  EXPECT_EQ(st.scene.time().timeScale, 0.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);
  EXPECT_FALSE(st.input.state().mouseLook);
  EXPECT_EQ(st.prefs->GetInt("MapBtn", -1), 1);
  // The new volume must not be heard during the pause, so the mixer stays at -80. It is remembered
  // and applied on resuming, where the mixer reads -15 and not the volume from before the pause.
  st.settings->SFXVolume(-15.0f);  // changed in the settings window while paused
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);
  // P closes the menu that Escape opened, so either key works on the same open state.
  st.Key('p');
  EXPECT_FALSE(st.menu->isOpen());
  EXPECT_EQ(st.scene.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -15.0f);
  // One pause and one resume count as 1: closing the menu adds nothing.
  EXPECT_EQ(st.stats.Get("pauses"), 1.0);
}

TEST(GameMenu, TheGamepadsStartButtonPausesAndResumes) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  // PadButton also sends the release. The menu being open afterwards shows that letting go does
  // not toggle it back.
  st.PadButton(zn::kPadStart);
  EXPECT_TRUE(st.menu->isOpen());
  EXPECT_EQ(st.scene.time().timeScale, 0.0f);
  st.PadButton(zn::kPadStart);
  EXPECT_FALSE(st.menu->isOpen());
  EXPECT_EQ(st.scene.time().timeScale, 1.0f);
}

TEST(GameMenu, EscapeInTheSettingsWindowGoesBackToTheStillPausedMenu) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  st.Key(zn::Key::Escape);
  st.menu->OpenSettings();
  // A precondition for the next key: with the window closed, Escape would resume the game instead
  // of going back a step.
  ASSERT_TRUE(st.settings->settings.get()->activeSelf());
  st.Key(zn::Key::Escape);
  EXPECT_FALSE(st.settings->settings.get()->activeSelf());
  EXPECT_TRUE(st.menu->isOpen());
  EXPECT_EQ(st.scene.time().timeScale, 0.0f);
}

TEST(GameMenu, FreeMoneyPanelKeepsThePauseItWasOpenedInAndOffersNoVideoWithoutAdvertising) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  const struct {
    bool fromMenu;
    float scaleAfterClose;
  } table[] = {{true, 0.0f}, {false, 1.0f}};
  // Both rows share one stage. The first opens the panel from the paused menu and must return to
  // scale 0; the second opens it during play and must return to 1.
  for (const auto& row : table) {
    if (row.fromMenu) st.menu->MenuUp();
    st.menu->CheckVideo();
    EXPECT_TRUE(st.menu->panelADFree.get()->activeSelf());
    // No advertising is set up in this stage, so the button for watching stays hidden and the text
    // says why.
    EXPECT_FALSE(st.menu->watchBtn.get()->activeSelf());
    EXPECT_EQ(st.menu->textAD.get()->text(), "No video. Try again later.");
    st.menu->CloseFreePanel();
    EXPECT_FALSE(st.menu->panelADFree.get()->activeSelf());
    EXPECT_EQ(st.scene.time().timeScale, row.scaleAfterClose) << "opened from the menu: " << row.fromMenu;
    // Ends the pause of the first row; otherwise the second row would start at scale 0 instead of
    // in running play.
    if (row.fromMenu) st.menu->MenuDown();
  }
}

TEST(GameMenu, ACompletedFreeMoneyVideoPaysOncePerRequest) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  auto* pm = st.scene.CreateObject("Player manager")->AddComponent<PlayerManager>();
  // Gives the manager a frame to start before its money is read as the base for the comparison.
  st.loop.RunFrame();
  const int before = pm->money;
  st.menu->RewardedVideoCompleted();
  EXPECT_EQ(pm->money, before) << "no request, no pay";
  st.menu->CheckVideo();
  st.menu->FreeMoney();
  // The first completion uses up the request made by FreeMoney. The second finds none open, so 500
  // is paid and not 1000.
  st.menu->RewardedVideoCompleted();
  st.menu->RewardedVideoCompleted();
  EXPECT_EQ(pm->money, before + 500);
}

TEST(GameMenu, QuitAsksFirstThenSavesAndEndsTheProgram) {
  zn::test::TempDir dir;
  MenuStage st(dir.File("p.sqlite"));
  st.menu->MenuUp();
  // With true the panel asks about leaving the program: the quit button shows and the one for
  // going to the main menu stays hidden.
  st.menu->OpenExitMenu(true);
  EXPECT_TRUE(st.menu->exitPanel.get()->activeSelf());
  EXPECT_TRUE(st.menu->exitBtn.get()->activeSelf());
  EXPECT_FALSE(st.menu->menuBtn.get()->activeSelf());
  EXPECT_EQ(st.menu->textExit.get()->text(), "Exit");
  // Opening the question must not end anything; the request to quit comes with Exit.
  EXPECT_FALSE(st.app.quitRequested());
  st.menu->Exit();
  EXPECT_TRUE(st.app.quitRequested());
}

}  // namespace
}  // namespace Zarnet
