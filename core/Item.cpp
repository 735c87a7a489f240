/*
 * Hands a touched pick-up to the player and takes its object out of the scene. A trigger contact
 * runs Take, whose result decides the rest: on false the pick-up stays, with no sound or count.
 * Apart from that, OnFrame ages dropped pick-ups and NeedDestroy clears some kinds on request.
 */
#include "core/Item.h"

#include "character/StatesManager.h"
#include "core/PlayerManager.h"
#include "settings/AudioManager.h"
#include "engine/core/GameStats.h"
#include "engine/physics/Collider.h"

namespace Zarnet {

void Item::OnTriggerEnter(zn::Collider& other) {
  // Remove leaves the object pending for a while, so a second contact in that time must not give
  // the pick-up again.
  if (!enabled() || gameObject().pendingRemoval()) return;
  zn::GameObject& root = other.gameObject().transform().root().gameObject();
  if (root.tag() != "GG") return;
  StatesManager* player = root.GetComponent<StatesManager>();
  if (!player || !Take(*player)) return;
  sm = player;
  if (AudioManager* am = AudioManager::inst; clip && am && &am->scene() == &scene())
    am->InstSource(clip, transform().position());
  if (zn::GameStats* gs = scene().Service<zn::GameStats>()) gs->Add("pickups");
  scene().Remove(&gameObject());
}

bool Item::Take(StatesManager& player) {
  PlayerManager* pm = scene().Service<PlayerManager>();
  switch (item) {
    case Items::ammo:
      if (pm) pm->TakeWeapon(weaponId, weaponMagazine);
      break;
    case Items::armor:
      if (player.curArmor >= player.maxArmor) return false;
      player.TakeArmor(valueEffect);
      break;
    case Items::health:
      if (player.curHealth >= player.maxHealth) return false;
      player.TakeHeal(valueEffect);
      break;
    case Items::money:
      // A valueEffect of 20 pays 15 to 24.
      if (pm) pm->TakeMoney(scene().random().Range(valueEffect - 5, valueEffect + 5), true);
      break;
    // These give nothing here, but the true result still removes and counts the pick-up.
    case Items::star:
    case Items::save:
      break;
  }
  return true;
}

void Item::OnFrame() {
  if (!destroy) return;
  t += time().deltaTime;
  if (t > kLifetime && !gameObject().pendingRemoval()) scene().Remove(&gameObject());
}

void Item::NeedDestroy() {
  if ((item == Items::ammo || item == Items::money) && !gameObject().pendingRemoval()) scene().Remove(&gameObject());
}

}  // namespace Zarnet
