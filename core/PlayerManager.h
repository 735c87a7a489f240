#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace zn {
class AudioClip;
class AudioSource;
using ClipRef = std::shared_ptr<const AudioClip>;
class Label;
struct Image;
class PanelGroup;
class PrefsStore;
}  // namespace zn

namespace Zarnet {

class AnimationWeapon;
class StatesManager;
class InputHandler;

/// One inventory entry: weapon id, owned flag, bullets (magazine + carried).
struct UIWeapon {
  int ID = 0;
  bool have = false;
  int ammo = 0;
  zn::Weak<zn::GameObject> weapUI;
};

/// The stamina bar: its value is the stamina, its maximum the capacity ("stamina").
struct Sprint {
  zn::Weak<zn::PanelGroup> canvasSp;
  float value = 1.0f;
  float maxValue = 1.0f;
  bool canSp = true;
  bool shown = false;
  float alpha = 1.0f;
};

/// The player's progress in the city: money and its counter, inventory, kills, stamina,
/// start-up from the saved profile, saving.
class PlayerManager : public zn::Component {
 public:
  static zn::SceneInstance<PlayerManager> inst;

  zn::Weak<StatesManager> player;
  std::vector<zn::Weak<zn::GameObject>> skines;
  zn::Weak<InputHandler> ih;
  int money = 0;
  int zombie = 0;
  int saveID = 0;
  std::vector<UIWeapon> weapons;
  zn::Weak<zn::Label> moneyText, zombieText, ammoText;
  Sprint sprintUI;
  /// Car templates (by name) and their spawn points; respOurCar[0] is the selected car's.
  std::vector<std::string> ourCar;
  std::vector<zn::Weak<zn::GameObject>> respOurCar;
  zn::Weak<zn::GameObject> respPlayer;
  float minAlphaZ = 0.1f, maxAlphaZ = 1.0f;
  bool timertr = true;
  int uiMoney = 0;
  bool cash = false;
  /// The coin sound of TakeMoney with sound, played at 0.8 through `uiSource` (2-D, "UI").
  zn::ClipRef clipMoney;
  zn::Weak<zn::AudioSource> uiSource;
  /// The weapon selector and the start weapon's icon.
  zn::Weak<AnimationWeapon> aw;
  const zn::Image* pistolSprite = nullptr;

  void OnCreate() override { zn::RegisterManager(this, /*keepFirst=*/true); }
  void OnRemove() override;
  void OnFrame() override { UITick(); }

  /// Loads the profile (mission checkpoint copies with `mission`), places the player and
  /// spawns the cars; `start` marks the first start of the scene.
  void Init(bool start, bool mission);
  /// Adds money (negative pays), stores it with its digest, runs the counter.
  void TakeMoney(int value, bool sound);
  /// Writes the profile to the store; with `massage` shows "Save complete".
  void Save(bool massage);
  /// Writes the mission checkpoint copies ("M_" keys).
  void MissionSave();
  /// The per-frame refresh: the ammunition label ("12/30", empty for melee), stamina refill,
  /// exhaustion and the bar's blink.
  void UITick();
  /// Sprinting this frame: the bar shows and stamina drops by 0.3 per second.
  void DrainStamina(float frameTime);

 private:
  zn::Routine MoneyCounterIE();
  zn::PrefsStore* prefs() const;
  void ShowMoney(int value);
  void ShowAmmo();
  bool sprintedThisFrame_ = false;
  int shownAmmo_ = -1, shownMagazine_ = -1;  // what the ammunition label says (-1: empty)
};

}  // namespace Zarnet
