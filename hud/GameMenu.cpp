#include "hud/GameMenu.h"

#include "core/PlayerManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/ResetButtons.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "hud/Minimap.h"
#include "settings/AudioManager.h"
#include "settings/Settings.h"

namespace Zarnet {

namespace {
void Show(const zn::Weak<zn::GameObject>& o, bool on) {
  if (zn::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void GameMenu::OnStart() {
  // Listed from the start, with the combo bonus the HUD pays (0 until a combo is paid).
  if (auto* gs = scene().Service<zn::GameStats>()) {
    gs->Add("pauses", 0);
    gs->Add("combo_bonus_paid", 0);
  }
  // No achievements, leaderboards or menu scene in this build: their buttons stay hidden.
  Show(achievementsBtn, false);
  Show(leaderboardsBtn, false);
  Show(mainMenuBtn, false);
  Show(menuBtn, false);
}

bool GameMenu::isOpen() const {
  const zn::GameObject* m = menu_UI.get();
  return m && m->activeSelf();
}

void GameMenu::OnFrame() {
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!in) return;
  if (!in->GetButtonDown("Pause")) return;
  Settings* s = settings.get();
  zn::GameObject* window = s ? s->settings.get() : nullptr;
  if (window && window->activeSelf())
    s->Cancel();  // back from the settings window to the menu
  else if (isOpen())
    MenuDown();
  else
    MenuUp();
}

void GameMenu::OnLateFrame() {
  // The view's mouse capture would hide the cursor the menu needs.
  if (isOpen())
    if (zn::InputSystem* in = scene().Service<zn::InputSystem>()) in->state().mouseLook = false;
}

void GameMenu::MenuUp() {
  if (isOpen()) return;
  if (zn::PrefsStore* prefs = scene().Service<zn::PrefsStore>(); prefs && prefs->GetInt("MapBtn", 0) == 0)
    prefs->SetInt("MapBtn", 1);
  Click();
  if (auto* audio = scene().Service<zn::AudioSystem>()) audio->mixer().SetFloat("SFX", Settings::kSilenceDb);
  scene().time().timeScale = 0.0f;
  zn::ResetButtons::ResetBtns();  // a finger on a stick when the menu opened lets go
  if (Minimap* map = scene().Service<Minimap>()) map->RenderBigMap();
  Show(menu_UI, true);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("pauses");
}

void GameMenu::MenuDown() {
  Click();
  scene().time().timeScale = 1.0f;
  if (Settings* s = settings.get()) s->SFXVolumeInGame();
  Show(menu_UI, false);
  Show(panelADFree, false);
  Show(exitPanel, false);
}

void GameMenu::CheckVideo() {
  if (check) return;
  check = true;
  freeMoneyFromMenu = scene().time().timeScale == 0.0f;
  Click();
  const bool offer = AdvertisingAvailable();
  if (zn::Label* t = textAD.get()) t->SetText(offer ? "Watch AD\nfor money!" : "No video. Try again later.");
  Show(watchBtn, offer);
  Show(panelADFree, true);
  check = false;
}

void GameMenu::FreeMoney() {
  Click();
  freeMoney = true;
  if (AdvertisingAvailable()) zn::ResetButtons::ResetBtns();
  Show(panelADFree, false);
}

void GameMenu::RewardedVideoCompleted() {
  if (!freeMoney) return;
  freeMoney = false;
  if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->TakeMoney(kFreeMoneyReward, true);
}

void GameMenu::CloseFreePanel() {
  Click();
  if (!freeMoneyFromMenu) scene().time().timeScale = 1.0f;
  Show(panelADFree, false);
}

void GameMenu::OpenExitMenu(bool exit) {
  Click();
  if (exit) {
    if (zn::Label* t = textExit.get()) t->SetText("Exit");
    Show(exitBtn, true);
    Show(menuBtn, false);
    Show(exitPanel, true);
    return;
  }
  if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->Save(false);
  scene().time().timeScale = 1.0f;
  // The main menu scene is not in this build; leaving for it keeps the player in the city.
}

void GameMenu::OpenAchiv() { Click(); }

void GameMenu::OpenLeadBoard() { Click(); }

void GameMenu::Exit() {
  if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->Save(false);
  if (auto* app = scene().Service<zn::Application>()) app->Quit();
}

void GameMenu::MainMenu() { scene().time().timeScale = 1.0f; }

void GameMenu::OpenSettings() {
  if (Settings* s = settings.get()) s->OpenSettings();
}

void GameMenu::Click() {
  if (AudioManager* am = scene().Service<AudioManager>()) am->Click();
}

}  // namespace Zarnet
