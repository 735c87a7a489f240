#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace zn {
class AudioClip;
class AudioSource;
using ClipRef = std::shared_ptr<const AudioClip>;
class Animator;
class Label;
class PanelGroup;
class PrefsStore;
class UiImage;
}  // namespace zn

namespace Zarnet {

class StatesManager;
class InputHandler;

/// One inventory entry: weapon id, owned flag, bullets (magazine + carried), its selector
/// button, and whether the weapon's data owns it from the start (kept when the store says 0).
struct UIWeapon {
  int ID = 0;
  bool have = false;
  int ammo = 0;
  zn::Weak<zn::GameObject> weapUI;
  bool ownedAtStart = false;
};

/// The steps of the timed sequences that belong to systems which may not exist in a scene yet
/// (vehicle exit, advertising, weapon selector, game services). Each is called only
/// when set; a set hook is that system's presence.
struct PlayerSequenceHooks {
  std::function<void()> fastOut;             ///< take the player out of its vehicle at once
  std::function<void()> resetVehicleEntry;   ///< the vehicle-entry component's Init
  std::function<void()> reInitWeapons;       ///< the weapon selector's ReInit
  std::function<void()> showAds;             ///< ask for an interstitial (the advertising front)
  std::function<void()> recycleAll;          ///< every enabled recycler recycles its object
  std::function<void()> cinemaCarToPlayer;   ///< the cut-scene car becomes the player's
  std::function<void(int)> equipWeapon;      ///< the player equips the runtime weapon of this id
  std::function<void(int)> reportKillsSes;   ///< most kills in one visit, to the leaderboard
  /// A HUD panel (message box, large text, reward text) enters an animation state ("Up",
  /// "Down"); for panels animated without an animator.
  std::function<void(zn::GameObject&, std::string_view)> uiState;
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
  /// Radial bars: health fills a quarter circle, armour an eighth at full.
  zn::Weak<zn::UiImage> healthBar, armorBar;
  /// The kill counter panel; it pulses every tenth kill.
  zn::Weak<zn::GameObject> zombiePanel;
  /// The message box, its text and its animator ("Up", "Down").
  zn::Weak<zn::GameObject> message;
  zn::Weak<zn::Label> messageText;
  zn::Weak<zn::Animator> messageAnim;
  /// The large centre text, its text and its animator ("Up").
  zn::Weak<zn::GameObject> massiveText;
  zn::Weak<zn::Label> massiveLabel;
  zn::Weak<zn::Animator> massiveAnim;
  /// The mission reward text ("Up"), the repeat panel and the double-reward offer.
  zn::Weak<zn::GameObject> rewardText, repeatPanel, panelAD;
  zn::Weak<zn::Label> rewardLabel;
  zn::Weak<zn::Animator> rewardAnim;
  /// The full-screen fade image; its alpha follows blackTime (0 clear … 1 black).
  zn::Weak<zn::UiImage> blackPanel;
  zn::Vec4 black{0, 0, 0, 1};
  float blackTime = 0.0f;
  Sprint sprintUI;
  zn::ClipRef clipMessage, clipWin, clipLose;
  bool doubleMoney = false, freeMoney = false, freeMoneyFromMenu = false;
  /// Cut-scene: the heads-up interface root, the cut-scene animator ("Start", "Black"), the
  /// object switched on after it, the car shown in it.
  zn::Weak<zn::GameObject> groupUI, baseTr, aiv;
  zn::Weak<zn::Animator> cinema;
  bool stop = false;
  float pastHealth = -1.0f, pastArmor = -1.0f;
  bool mes = false;
  zn::RoutineHandle textCor, bp, deathIE;
  PlayerSequenceHooks hooks;
  /// Car templates (by name) and their spawn points; respOurCar[0] is the selected car's.
  std::vector<std::string> ourCar;
  std::vector<zn::Weak<zn::GameObject>> respOurCar;
  /// The car-lock values each ourCar template gives its CarLocked child (same order; a
  /// template without one has carId -1). Read by the free-car step of Init.
  struct CarLockInfo {
    int carId = -1;
    int carPrice = 0;
  };
  std::vector<CarLockInfo> ourCarLock;
  /// Called with each car Init spawns (the minimap's icon); may be empty.
  std::function<void(zn::GameObject& car)> onCarSpawned;
  zn::Weak<zn::GameObject> respPlayer;
  float minAlphaZ = 0.1f, maxAlphaZ = 1.0f;
  bool timertr = true;
  int uiMoney = 0;
  bool cash = false;
  /// The coin sound of TakeMoney with sound, played at 0.8 through the audio manager.
  zn::ClipRef clipMoney;
  /// Called after Init put the pistol in hand (the selector shows the pistol icon).
  std::function<void()> onPistolEquipped;

  void OnCreate() override { zn::RegisterManager(this, /*keepFirst=*/true); }
  /// Saves the profile (when Init ran) and clears the registration.
  void OnRemove() override;
  void OnFrame() override { UITick(); }
  /// Reports whether the stored money passes its digest, once per frame that changed it.
  void OnLateFrame() override;

  /// Loads the profile (mission checkpoint copies with `mission`), places the player and
  /// spawns the cars; `start` marks the first start of the scene.
  void Init(bool start, bool mission);
  /// Adds money (negative pays), stores it with its digest, runs the counter.
  void TakeMoney(int value, bool sound);
  /// Writes the profile to the store; with `massage` shows "Save complete".
  void Save(bool massage);
  /// Writes the mission checkpoint copies ("M_" keys).
  void MissionSave();
  /// The per-frame refresh: health and armour bars, ammunition label, stamina refill,
  /// exhaustion and the bar's blink.
  void UITick();

  // --- weapon inventory (PlayerInventory.cpp) ---
  /// An ammunition pick-up of weapon `id` with `magazineAmmo` bullets: gives the weapon when unowned.
  void TakeWeapon(int id, int magazineAmmo);
  /// A shop purchase: `magazine` magazines (isMagazine) or bullets; equips it with switchWeapon.
  void TakeWeapon(int id, int magazine, bool isMagazine, bool switchWeapon);
  /// True when the first entry with id is owned; ammo = its bullets (0 otherwise).
  bool HaveWeapon(int id, int& ammo) const;
  /// Copies each runtime weapon's curAmmo + curCarrying into its entry's ammo.
  void UpdateAmmo();
  /// Lends weapon ID with `magazine` magazines: only its button shows; ownership unchanged.
  void GiveWeaponForTime(int ID, int magazine);

  // --- kills, messages, screen (PlayerScreen.cpp) ---
  /// One more kill: the counter, the "KillsSes" record, the panel pulse every tenth kill.
  void ZombieUpdate();
  /// Shows text for `time` real seconds; while one shows, `stop` replaces it, else it is dropped.
  void TextMessage(float time, const std::string& text, bool stop);
  /// Closes the showing message (0.5 s) and then shows text when time is not 0.
  void StopMes(float time, const std::string& text);
  /// The large centre text for 2.5 real seconds.
  void MassiveText(const std::string& text);
  /// Fades to black (up) or from black, about 0.5 s of real time.
  void BlackPanel(bool up);
  /// Moves the player and the camera to point under a black fade.
  void BlackScreenTransform(zn::Transform& point);
  /// Removes every minimap icon (when a minimap exists).
  void MinimapIcons();
  /// Recycles pooled objects and removes dropped ammunition and money pick-ups.
  void DestroingObjects(bool all);
  /// True while the game-services front exists ("KillsSes" is kept only then).
  bool gameServices = true;

  // --- sequences (PlayerSequences.cpp) ---
  /// The death sequence ("Wasted" in a vehicle, else "Eated"), remembered in deathIE.
  void Death(bool inCar);
  /// Back to the mission checkpoint under a black fade; no penalty, no save.
  void RefuseMission();
  /// The mission success sequence: banner, reward (doubled with doubleMoney), fade, save.
  void MissionSuccess(int money, int id, zn::Transform* point, zn::Transform* carPoint, bool outCar);
  /// Repeat panel: turn a running death into a refusal.
  void StopDeath();
  /// Repeat panel: let the running death sequence continue.
  void RepeatMis();
  /// The cut-scene routine (the caller starts it).
  zn::Routine PlayCinema();
  /// Skips a running cut-scene unless a skip already runs.
  void StopCinema();
  /// Sprinting this frame: the bar shows and stamina drops by 0.3 per second.
  void DrainStamina(float frameTime);

 private:
  zn::Routine MoneyCounterIE();
  zn::Routine MessageIE(float time, std::string text);
  zn::Routine StopMesIE(float time, std::string text);
  zn::Routine MassiveTextIE();
  zn::Routine PanelPulseIE();
  zn::Routine BlackPanelIE(bool up);
  zn::Routine BlackScreenIE(zn::Weak<zn::GameObject> point);
  zn::Routine DeathIE(bool inCar);
  zn::Routine RefuseIE();
  zn::Routine SuccessIE(int money, zn::Weak<zn::GameObject> point, bool outCar);
  zn::Routine StopCinemaIE();
  zn::Routine FadeIn(float step, bool realTime);
  /// The wait between fade steps, a hair shorter than `d`: a step as long as the frame (a
  /// float) can round above the clock's frame (a double) and would then wait two frames.
  static zn::WaitRealSeconds RealTick(float d) { return zn::WaitRealSeconds{d * 0.999f}; }
  static zn::WaitSeconds GameTick(float d) { return zn::WaitSeconds{d * 0.999f}; }
  void CinemaEnd();
  void ShowBlack(float t);
  void PlayState(zn::Weak<zn::GameObject>& panel, zn::Weak<zn::Animator>& anim, const char* state, bool crossFade);
  zn::PrefsStore* prefs() const;
  void ShowMoney(int value);
  void WriteProfile(const char* prefix, bool withDigest);
  bool sprintedThisFrame_ = false;
  zn::RoutineHandle massiveCor_, pulseCor_, refuseCor_;
  bool deathHooked_ = false;
  /// Zombie spawning on or off, when the scene has a spawner.
  void SetSpawning(bool on);
  /// Plays an interface sound through the scene's audio manager, when there is one.
  void PlayUi(const zn::ClipRef& clip, float volume);
  bool started_ = false;  // Init ran: leaving saves
  bool moneyCheckDue_ = false;
  bool ammoShown_ = false, shownMelee_ = false;
  int shownAmmo_ = 0, shownMagazine_ = 0;
};

}  // namespace Zarnet
