// The character's weapons: making them, equipping, switching and reloading.
#include <string>

#include "character/AnimatorHook.h"
#include "character/StatesManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameStats.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponHook.h"
#include "weapons/WeaponModel.h"

namespace Zarnet {

// Runs once per character: a filled list makes later calls return. Models are built inactive, so
// nothing shows until a weapon is equipped.
void StatesManager::CreateRuntimeWeapon() {
  if (!runtime_weapons.empty() || !r_manager) return;
  runtime_weapons.reserve(r_manager->all_weapons.size());
  zn::Animator* a = anim.get();
  zn::Transform* hand = a ? a->GetBoneTransform(zn::HumanBone::RightHand) : nullptr;
  for (const auto& w : r_manager->all_weapons) {
    // Empty entries are skipped, so an index into runtime_weapons need not match one into
    // all_weapons; look weapons up by id.
    if (!w) continue;
    RuntimeWeapon rw = RuntimeWeapon::From(*w);
    zn::GameObject* go = BuildWeaponModel(scene(), *w);
    go->SetActive(false);
    // Without a right-hand bone the model hangs on the character itself. The local pose is reset
    // after parenting so that the model sits exactly on its parent.
    go->transform().SetParent(hand ? hand : &transform(), false);
    go->transform().SetLocalPosition(zn::Vec3(0.0f));
    go->transform().SetLocalRotation(zn::kIdentity);
    go->transform().SetLocalScale(zn::Vec3(1.0f));
    go->SetLayerRecursive(gameObject().layer());
    // Must follow the recursive layer call above, which would otherwise overwrite kScopeLayer on
    // these parts.
    if (w->scope && !go->transform().children().empty())
      for (zn::Transform* part : go->transform().children().front()->children()) part->gameObject().SetLayerRecursive(kScopeLayer);
    rw.m_instance = go;
    if (WeaponHook* h = go->GetComponent<WeaponHook>()) {
      h->scope = scopeFlag;
      h->Init();
      rw.w_hook = h;
    }
    runtime_weapons.push_back(rw);
  }
}

RuntimeWeapon* StatesManager::RuntimeWeaponById(int id) {
  // curWeapon is a working copy of its slot, and the slot is stale while the weapon is in hand.
  // Returning the copy lets a caller see and change the live counters.
  for (size_t i = 0; i < runtime_weapons.size(); ++i)
    if (runtime_weapons[i].id == id) return static_cast<int>(i) == curWeaponIndex ? &curWeapon : &runtime_weapons[i];
  return nullptr;
}

void StatesManager::UnEquipWeapon(RuntimeWeapon& rw) {
  if (zn::GameObject* m = rw.m_instance.get()) m->SetActive(false);
  if (zn::Animator* a = anim.get()) a->SetInteger(hashAnim.weaponType, 0);
}

namespace {
void Show(StatesManager& s, RuntimeWeapon& rw) {
  if (zn::GameObject* m = rw.m_instance.get()) m->SetActive(true);
  if (AnimatorHook* h = s.a_hook.get()) h->EquipWeapon(rw);
  if (zn::Animator* a = s.anim.get()) a->SetInteger(s.hashAnim.weaponType, static_cast<int>(rw.weaponType));
}
}  // namespace

void StatesManager::EquipRuntimeWeapon(int w_id) {
  // Already in hand: the model and animator are set again, but the magazine is not refilled and no
  // interaction starts.
  if (curWeapon.w_actual && curWeapon.id == w_id) {
    if (zn::Animator* a = anim.get()) a->SetInteger(hashAnim.weaponType, static_cast<int>(curWeapon.weaponType));
    if (zn::GameObject* m = curWeapon.m_instance.get()) m->SetActive(true);
    return;
  }
  if (runtime_weapons.empty()) return;  // a character without an armoury holds bare hands
  states.isInteracting = true;
  timeInteraction = 0.3f;
  rT = 0;
  for (size_t i = 0; i < runtime_weapons.size(); ++i) {
    if (runtime_weapons[i].id != w_id) continue;
    if (curWeapon.w_actual) {
      UnEquipWeapon(curWeapon);
      // The copy goes back to its slot before curWeapon is overwritten; otherwise the counters
      // changed while it was in hand would be lost.
      if (curWeaponIndex >= 0) runtime_weapons[static_cast<size_t>(curWeaponIndex)] = curWeapon;
    }
    curWeaponIndex = static_cast<int>(i);
    curWeapon = runtime_weapons[i];
    // Equipping by id fills the magazine, unlike EquipNextRuntimeWeapon, which keeps the rounds
    // left in the slot.
    curWeapon.curAmmo = curWeapon.magazineAmmo;
    Show(*this, curWeapon);
    return;
  }
}

void StatesManager::EquipNextRuntimeWeapon() {
  if (runtime_weapons.empty()) return;
  states.isInteracting = true;
  timeInteraction = 0.3f;
  rT = 0;
  if (curWeapon.w_actual) {
    UnEquipWeapon(curWeapon);
    if (curWeaponIndex >= 0) runtime_weapons[static_cast<size_t>(curWeaponIndex)] = curWeapon;
  }
  // Wraps at the end: with three weapons, index 2 gives 3 % 3 = 0. An index of -1 also gives 0,
  // the first weapon.
  curWeaponIndex = (curWeaponIndex + 1) % static_cast<int>(runtime_weapons.size());
  curWeapon = runtime_weapons[static_cast<size_t>(curWeaponIndex)];
  Show(*this, curWeapon);
  if (!isAI)
    if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("weapon_switches");
}

void StatesManager::Reload() {
  // Also stops bare fists, where both counts are 0.
  if (curWeapon.curAmmo >= curWeapon.magazineAmmo) return;
  // The rounds are back at once, before the animation has played; the interaction set below is
  // what marks the reload as still going on.
  curWeapon.curAmmo = curWeapon.magazineAmmo;
  if (zn::Animator* a = anim.get())
    a->CrossFade(curWeapon.weaponType == WeaponType::rocket ? "RPG_Reload" : "Rifle Reload", 0.2f);
  if (curWeapon.w_actual)
    if (WeaponHook* h = curWeapon.w_hook.get()) h->PlayAudio(curWeapon.w_actual->audio.reload, 1.0f);
  states.isInteracting = true;
  timeInteraction = 1.5f;
  rT = 0;
  if (!isAI)
    if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("reloads");
}

}  // namespace Zarnet
