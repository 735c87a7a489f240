#pragma once
#include "engine/core/Component.h"

namespace zn {
class Label;
}

namespace Zarnet {

class Settings;

/// The city's pause menu: stops the game (time scale 0, effects silent), offers money for an
/// advertisement, the settings, the achievements and leaderboards, the main menu and quitting.
/// Escape, P or the gamepad's Start open and close it, like the on-screen pause button.
class GameMenu : public zn::Component {
 public:
  zn::Weak<zn::GameObject> menu_UI, bigCam, shopButton, shopIcon;
  zn::Weak<zn::GameObject> panelADFree, watchBtn, exitPanel, exitBtn, menuBtn;
  /// Buttons shown only while the services behind them exist.
  zn::Weak<zn::GameObject> achievementsBtn, leaderboardsBtn, mainMenuBtn;
  zn::Weak<zn::Label> textAD, textExit;
  zn::Weak<Settings> settings;
  /// A reachability probe for the free-money panel is running.
  bool check = false;
  /// Set when the free-money panel was opened from the pause menu.
  bool freeMoneyFromMenu = false;
  /// The player asked for the free-money advertisement.
  bool freeMoney = false;

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  /// Opens the pause menu: stores "MapBtn", clicks, silences effects, pauses, shows the menu.
  void MenuUp();
  /// Closes it: clicks, resumes play, effects back at their volume, hides the menu.
  void MenuDown();
  bool isOpen() const;
  /// Opens the free-money panel with an offer, or "No video. Try again later." without one.
  void CheckVideo();
  void FreeMoney();
  /// What a completed free-money advertisement pays.
  static constexpr int kFreeMoneyReward = 500;
  /// The advertising back end reports the rewarded video asked for by FreeMoney played to its
  /// end: pays kFreeMoneyReward once per request (nothing without a request).
  void RewardedVideoCompleted();
  void CloseFreePanel();
  /// With `exit` the quit confirmation; without, saves and leaves for the main menu.
  void OpenExitMenu(bool exit);
  void OpenAchiv();
  void OpenLeadBoard();
  /// Saves the profile, then quits the program.
  void Exit();
  void MainMenu();
  /// Opens the settings window over the menu (it stays paused).
  void OpenSettings();

 private:
  /// Stands in for the web probe: an advertisement can be shown only with an advertising
  /// back end in the scene, and this build has none yet.
  bool AdvertisingAvailable() const { return false; }
  void Click();
};

}  // namespace Zarnet
