#include "core/PlayerManager.h"

#include "population/CreateAI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/PlayerRuntimeWeapons.h"
#include "settings/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameStats.h"
#include "engine/core/Log.h"
#include "engine/prefs/Md5Sum.h"
#include "engine/prefs/MoneyIntegrity.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiImage.h"

namespace Zarnet {

zn::SceneInstance<PlayerManager> PlayerManager::inst;

namespace {

// Reports the stored money and whether it passes its digest.
void ReportMoney(zn::Scene& scene, zn::PrefsStore* store, int money) {
  zn::GameStats* gs = scene.Service<zn::GameStats>();
  if (!gs) return;
  gs->Set("money", money);
  if (!store) return;
  const zn::IntegritySettings keys;
  const int stored = store->GetInt(keys.moneyKey, 0);
  // Nothing stored reads as 0 and passes, as the menu's verification has it.
  gs->SetBool("money_digest_ok", !store->HasKey(keys.moneyKey) ||
                                     store->GetString(keys.moneyDigestKey) == zn::Md5Sum(std::to_string(stored)));
}

}  // namespace

void PlayerManager::OnRemove() {
  // Leaving the city keeps the profile as it stands (health, weapons, ammunition).
  if (started_) Save(false);
  zn::UnregisterManager(this);
}

void PlayerManager::OnLateFrame() {
  if (!moneyCheckDue_) return;
  moneyCheckDue_ = false;
  ReportMoney(scene(), prefs(), money);
}

void PlayerManager::PlayUi(const zn::ClipRef& clip, float volume) {
  if (AudioManager* am = AudioManager::inst; clip && am && &am->scene() == &scene()) am->ActionSound(clip, volume);
}

zn::PrefsStore* PlayerManager::prefs() const { return scene().Service<zn::PrefsStore>(); }

void PlayerManager::ShowMoney(int value) {
  if (zn::Label* l = moneyText.get()) l->SetText(std::to_string(value));
}

void PlayerManager::Init(bool start, bool mission) {
  zn::RegisterManager(this, /*keepFirst=*/true);
  started_ = true;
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
  if (p && !deathHooked_) {
    // The player's death starts the death sequence (once per death; the event names no vehicle).
    deathHooked_ = true;
    p->deathEvent.Subscribe(this, [this](bool) {
      if (StatesManager* who = player.get(); who && !who->isAI) Death(who->curState == CharState::car);
    });
  }
  if (p) {
    p->maxHealth = getInt(key("healthMax"), 100);
    p->curHealth = getInt(key("health"), 100);
    p->curArmor = getInt(key("armor"), 0);
  }
  sprintUI.maxValue = getFloat(key("stamina"), 1.0f);
  sprintUI.value = std::min(sprintUI.value, sprintUI.maxValue);
  money = uiMoney = getInt(key("money"), 0);
  ShowMoney(uiMoney);
  ReportMoney(scene(), store, money);
  if (zn::GameStats* gs = scene().Service<zn::GameStats>())
    for (const char* name : {"saves", "pickups", "deaths", "respawns"}) gs->Add(name, 0);  // listed from the start

  if (auto* gm = scene().Service<GameManager>(); gm && respPlayer) gm->TeleportPlayer(respPlayer->transform());

  // Ownership comes from the store both ways: a weapon stored as not owned is not owned (unless
  // its data owns it from the start), so a checkpoint also takes back what the failed visit bought.
  for (UIWeapon& w : weapons) {
    ForEachRuntimeWeapon(p, w.ID, [&w](RuntimeWeapon& r) {
      if (w.ammo > r.magazineAmmo) {
        r.curAmmo = r.magazineAmmo;
        r.curCarrying = w.ammo - r.magazineAmmo;
      } else {
        r.curAmmo = w.ammo;
        r.curCarrying = 0;
      }
    });
    w.have = getInt(key("Weap" + std::to_string(w.ID)), 0) != 0 || w.ownedAtStart;
    if (w.weapUI) w.weapUI->SetActive(w.have);
  }
  // Every start is with the loaded pistol in hand.
  if (p) p->EquipRuntimeWeapon(1);
  if (onPistolEquipped) onPistolEquipped();
  cash = false;
  pastHealth = pastArmor = -1.0f;
  UITick();

  // Free cars: the templates whose lock has price 0, by car id, on respOurCar[1], [2], ...
  std::vector<size_t> free;
  for (size_t i = 0; i < ourCar.size() && i < ourCarLock.size(); ++i)
    if (ourCarLock[i].carId >= 0 && ourCarLock[i].carPrice == 0) free.push_back(i);
  std::stable_sort(free.begin(), free.end(),
                   [this](size_t a, size_t b) { return ourCarLock[a].carId < ourCarLock[b].carId; });
  for (size_t k = 0; k < free.size() && k + 1 < respOurCar.size(); ++k) {
    zn::GameObject* at = respOurCar[k + 1].get();
    if (!at) continue;
    zn::GameObject* car = scene().Instantiate(ourCar[free[k]], at->transform().position(), at->transform().rotation());
    if (car && onCarSpawned) onCarSpawned(*car);
  }

  // The selected car; an index outside the list is a damaged profile: fall back to the first.
  if (!ourCar.empty() && !respOurCar.empty() && respOurCar[0]) {
    int car = getInt("Car", 0);
    if (car < 0 || car >= static_cast<int>(ourCar.size())) {
      zn::LogWarning("stored car " + std::to_string(car) + " does not exist; using car 0");
      car = 0;
    }
    zn::Transform& at = respOurCar[0]->transform();
    zn::GameObject* own = scene().Instantiate(ourCar[static_cast<size_t>(car)], at.position(), at.rotation());
    if (own && onCarSpawned) onCarSpawned(*own);
  }
  if (start && p && respPlayer)
    p->transform().SetPositionAndRotation(respPlayer->transform().position(), respPlayer->transform().rotation());
  if (auto* spawner = scene().Service<CreateAI>(); start && spawner) spawner->createZombie = true;
}

void PlayerManager::TakeMoney(int value, bool sound) {
  // Never below 0, and the stored value is the one in play: money and its digest go to the
  // store together, so a crash at any moment leaves a value that passes its check.
  money = std::max(0, money + value);
  zn::PrefsStore* store = prefs();
  if (store) zn::MoneyIntegrity::WriteMoney(*store, money);
  // The stored value is checked against its digest once at the end of the frame, not per kill.
  if (zn::GameStats* gs = scene().Service<zn::GameStats>()) gs->Set("money", money);
  moneyCheckDue_ = true;
  if (sound) PlayUi(clipMoney, 0.8f);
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

// The profile under prefix ("" or "M_"), in the caller's transaction.
void PlayerManager::WriteProfile(const char* prefix, bool withDigest) {
  zn::PrefsStore& store = *prefs();
  const std::string pre(prefix);
  StatesManager* p = player.get();
  if (p) {
    store.SetInt(pre + "healthMax", p->maxHealth);
    store.SetInt(pre + "health", p->curHealth);
    store.SetInt(pre + "armor", p->curArmor);
  }
  store.SetFloat(pre + "stamina", sprintUI.maxValue);
  if (withDigest)
    zn::MoneyIntegrity::WriteMoney(store, money);
  else
    store.SetInt(pre + "money", money);
  for (UIWeapon& w : weapons) {
    ForEachRuntimeWeapon(p, w.ID, [&w](RuntimeWeapon& r) { w.ammo = r.curAmmo + r.curCarrying; });
    store.SetInt(pre + "Weap" + std::to_string(w.ID), w.have ? 1 : 0);
    store.SetInt(pre + "Ammo" + std::to_string(w.ID), w.ammo);
  }
}

void PlayerManager::Save(bool massage) {
  if (zn::PrefsStore* store = prefs()) {
    zn::PrefsTransaction tx(*store);  // a crash mid-save leaves the old profile or the new one
    WriteProfile("", true);
    store->SetInt("SaveID", saveID);
    tx.Commit();
    ReportMoney(scene(), store, money);
    if (zn::GameStats* gs = scene().Service<zn::GameStats>()) gs->Add("saves");
  }
  if (massage) TextMessage(2.0f, "Save complete", false);
}

void PlayerManager::MissionSave() {
  zn::PrefsStore* store = prefs();
  if (!store) return;
  zn::PrefsTransaction tx(*store);  // the checkpoint is the old one or the new one, never a mix
  WriteProfile("M_", false);
  tx.Commit();
}

void PlayerManager::DrainStamina(float frameTime) {
  sprintUI.shown = true;
  sprintUI.value = std::max(0.0f, sprintUI.value - 0.3f * frameTime);
  sprintedThisFrame_ = true;
}

void PlayerManager::UITick() {
  float dt = time().deltaTime;
  StatesManager* p = player.get();
  if (p) {
    if (static_cast<float>(p->curHealth) != pastHealth) {
      pastHealth = static_cast<float>(p->curHealth);
      if (zn::UiImage* bar = healthBar.get())
        bar->fillAmount = p->maxHealth > 0 ? pastHealth / static_cast<float>(p->maxHealth) * 0.25f : 0.0f;
    }
    if (static_cast<float>(p->curArmor) != pastArmor) {
      pastArmor = static_cast<float>(p->curArmor);
      if (zn::UiImage* bar = armorBar.get())
        bar->fillAmount = p->maxArmor > 0 ? pastArmor / static_cast<float>(p->maxArmor) * 0.125f : 0.0f;
    }
    if (zn::Label* l = ammoText.get()) {
      // Rewritten only when it changes: the label text is the one allocation here.
      const RuntimeWeapon& w = p->curWeapon;
      const bool melee = w.weaponType == WeaponType::melee;
      if (melee != shownMelee_ || w.curAmmo != shownAmmo_ || w.magazineAmmo != shownMagazine_ || !ammoShown_) {
        shownMelee_ = melee;
        shownAmmo_ = w.curAmmo;
        shownMagazine_ = w.magazineAmmo;
        ammoShown_ = true;
        char buf[32] = "";
        if (!melee) std::snprintf(buf, sizeof buf, "%d/%d", w.curAmmo, w.magazineAmmo);
        l->SetText(buf);
      }
    }
  }

  Sprint& s = sprintUI;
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
