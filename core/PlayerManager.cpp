#include "core/PlayerManager.h"

#include <cmath>
#include <cstdio>

#include "character/StatesManager.h"
#include "weapons/AnimationWeapon.h"
#include "core/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/MoneyIntegrity.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"

namespace Zarnet {

zn::SceneInstance<PlayerManager> PlayerManager::inst;

void PlayerManager::OnRemove() {
  zn::UnregisterManager(this);
}

zn::PrefsStore* PlayerManager::prefs() const { return scene().Service<zn::PrefsStore>(); }

void PlayerManager::ShowMoney(int value) {
  if (zn::Label* l = moneyText.get()) l->SetText(std::to_string(value));
}

void PlayerManager::Init(bool start, bool mission) {
  zn::RegisterManager(this, /*keepFirst=*/true);
  zn::PrefsStore* store = prefs();
  auto key = [mission](const std::string& k) { return mission ? "M_" + k : k; };
  auto getInt = [store](const std::string& k, int d) { return store ? store->GetInt(k, d) : d; };
  auto getFloat = [store](const std::string& k, float d) { return store ? store->GetFloat(k, d) : d; };

  int cloth = getInt("Cloth", 0);
  if (!skines.empty() && (cloth < 0 || cloth >= static_cast<int>(skines.size()))) {
    zn::LogWarning("stored outfit " + std::to_string(cloth) + " does not exist; wearing outfit 0");
    cloth = 0;
  }
  for (size_t i = 0; i < skines.size(); ++i)
    if (skines[i]) skines[i]->SetActive(static_cast<int>(i) == cloth);
  if (zn::Label* z = zombieText.get()) z->SetText("0");

  StatesManager* p = player.get();
  if (p) {
    p->maxHealth = getInt(key("healthMax"), 100);
    p->curHealth = getInt(key("health"), 100);
    p->curArmor = getInt(key("armor"), 0);
  }
  sprintUI.maxValue = getFloat(key("stamina"), 1.0f);
  sprintUI.value = std::min(sprintUI.value, sprintUI.maxValue);
  money = uiMoney = getInt(key("money"), 0);
  ShowMoney(uiMoney);

  if (auto* gm = scene().Service<GameManager>(); gm && respPlayer) gm->TeleportPlayer(respPlayer->transform());

  // Inventory: the entry's bullets fill the magazine first, the rest is carried; a stored
  // "Weap<id>" marks the weapon bought, else the weapon data says whether it is owned.
  for (UIWeapon& w : weapons) {
    int owned = getInt(key("Weap" + std::to_string(w.ID)), 0);
    if (p)
      if (RuntimeWeapon* rw = p->RuntimeWeaponById(w.ID)) {
        if (w.ammo > rw->magazineAmmo) {
          rw->curAmmo = rw->magazineAmmo;
          rw->curCarrying = w.ammo - rw->magazineAmmo;
        } else {
          rw->curAmmo = w.ammo;
          rw->curCarrying = 0;
        }
        w.have = owned != 0 || (rw->w_actual && rw->w_actual->have);
      }
    if (owned != 0) w.have = true;
    if (w.weapUI) w.weapUI->SetActive(w.have);
  }
  // Every start is with the loaded pistol in hand.
  if (p) p->EquipRuntimeWeapon(1);
  if (AnimationWeapon* a = aw.get()) a->SpriteWeapon(pistolSprite);
  cash = false;
  UITick();

  // The selected car; an index outside the list is a damaged profile: fall back to the first.
  if (!ourCar.empty() && !respOurCar.empty() && respOurCar[0]) {
    int car = getInt("Car", 0);
    if (car < 0 || car >= static_cast<int>(ourCar.size())) {
      zn::LogWarning("stored car " + std::to_string(car) + " does not exist; using car 0");
      car = 0;
    }
    zn::Transform& at = respOurCar[0]->transform();
    scene().Instantiate(ourCar[static_cast<size_t>(car)], at.position(), at.rotation());
  }
  if (start && p && respPlayer)
    p->transform().SetPositionAndRotation(respPlayer->transform().position(), respPlayer->transform().rotation());
}

void PlayerManager::TakeMoney(int value, bool sound) {
  money += value;
  if (zn::PrefsStore* store = prefs()) zn::MoneyIntegrity::WriteMoney(*store, money);
  if (sound && clipMoney)
    if (zn::AudioSource* a = uiSource.get()) a->PlayOneShot(clipMoney, 0.8f);
  if (money < 0) money = 0;
  if (!cash) StartRoutine(MoneyCounterIE());
}

zn::Routine PlayerManager::MoneyCounterIE() {
  cash = true;
  for (;;) {
    if (uiMoney == money) {
      cash = false;
      co_return;
    }
    int d = std::abs(money - uiMoney);
    int step = d > 2000 ? 1000 : d > 200 ? 100 : d > 20 ? 10 : 1;
    uiMoney += money > uiMoney ? step : -step;
    ShowMoney(uiMoney);
    co_await zn::WaitSeconds{0.01f};
  }
}

void PlayerManager::Save(bool /*massage*/) {
  zn::PrefsStore* store = prefs();
  StatesManager* p = player.get();
  if (!store) return;
  if (p) {
    store->SetInt("healthMax", p->maxHealth);
    store->SetInt("health", p->curHealth);
    store->SetInt("armor", p->curArmor);
  }
  store->SetFloat("stamina", sprintUI.maxValue);
  zn::MoneyIntegrity::WriteMoney(*store, money);
  for (const UIWeapon& w : weapons) {
    store->SetInt("Weap" + std::to_string(w.ID), w.have ? 1 : 0);
    store->SetInt("Ammo" + std::to_string(w.ID), w.ammo);
  }
  store->SetInt("SaveID", saveID);
}

void PlayerManager::MissionSave() {
  zn::PrefsStore* store = prefs();
  StatesManager* p = player.get();
  if (!store) return;
  if (p) {
    store->SetInt("M_healthMax", p->maxHealth);
    store->SetInt("M_health", p->curHealth);
    store->SetInt("M_armor", p->curArmor);
  }
  store->SetFloat("M_stamina", sprintUI.maxValue);
  store->SetInt("M_money", money);
  for (const UIWeapon& w : weapons) {
    store->SetInt("M_Weap" + std::to_string(w.ID), w.have ? 1 : 0);
    store->SetInt("M_Ammo" + std::to_string(w.ID), w.ammo);
  }
}

void PlayerManager::DrainStamina(float frameTime) {
  sprintUI.shown = true;
  sprintUI.value = std::max(0.0f, sprintUI.value - 0.3f * frameTime);
  sprintedThisFrame_ = true;
}

void PlayerManager::ShowAmmo() {
  zn::Label* l = ammoText.get();
  StatesManager* p = player.get();
  if (!l || !p) return;
  const RuntimeWeapon& w = p->curWeapon;
  const bool melee = w.weaponType == WeaponType::melee;
  const int ammo = melee ? -1 : w.curAmmo, magazine = melee ? -1 : w.magazineAmmo;
  if (ammo == shownAmmo_ && magazine == shownMagazine_) return;  // text only when it changes
  shownAmmo_ = ammo;
  shownMagazine_ = magazine;
  if (melee) {
    l->SetText("");
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d/%d", ammo, magazine);
  l->SetText(buf);
}

void PlayerManager::UITick() {
  ShowAmmo();
  float dt = time().deltaTime;
  Sprint& s = sprintUI;
  StatesManager* p = player.get();
  bool running = p && p->states.isRunning;
  if (!running && !sprintedThisFrame_) {
    if (s.value >= s.maxValue) {
      s.shown = false;
      s.canSp = true;
    } else {
      bool moving = p && (p->inp.horizontal != 0 || p->inp.vertical != 0);
      s.value = std::min(s.maxValue, s.value + dt * s.maxValue * (moving ? 0.1f : 0.2f));
    }
  }
  sprintedThisFrame_ = false;
  if (s.maxValue > 0 && s.value / s.maxValue <= 0.0f) s.canSp = false;
  // Exhausted: the bar blinks (falling from 1, rising again from 0.1) until it is full.
  if (s.canSp) {
    s.alpha = 1.0f;
    timertr = true;
  } else if (timertr) {
    s.alpha -= 2.0f * dt;
    if (s.alpha <= 0.2f) {
      timertr = false;
      s.alpha = minAlphaZ;
    }
  } else {
    s.alpha += 2.0f * dt;
    if (s.alpha >= 0.9f) {
      timertr = true;
      s.alpha = maxAlphaZ;
    }
  }
  if (zn::PanelGroup* g = s.canvasSp.get()) {
    g->gameObject().SetActive(s.shown);
    g->alpha = s.alpha;
  }
}

}  // namespace Zarnet
