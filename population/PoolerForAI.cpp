/*
 * Holds ready-made zombies and gore pieces, so that spawning usually means placing an object and
 * switching it on. OnCreate fills both lists through Make, TakeFromPool takes an entry out and
 * ReturnInPool parks it again. An object in play is in neither list, so its user has to return or
 * remove it.
 */
#include "population/PoolerForAI.h"

#include "engine/core/GameStats.h"
#include "engine/core/Log.h"
#include "population/DestroyGameObject.h"

namespace Zarnet {

zn::SceneInstance<PoolerForAI> PoolerForAI::instance;

void PoolerForAI::OnCreate() {
  zn::RegisterManager(this);
  // One flag per template, with gore after the zombies: given 4 zombie templates, gore template 1
  // has slot 5.
  missingLogged_.assign(zombies.size() + meats.size(), false);
  // A negative amount would become a huge size_t, hence the max.
  poolZombies.reserve(zombies.size() * static_cast<size_t>(std::max(amountH, 0)) + 64);
  poolMeats.reserve(meats.size() * static_cast<size_t>(std::max(amountM, 0)) + 64);
  for (size_t i = 0; i < zombies.size(); ++i)
    for (int k = 0; k < amountH; ++k)
      if (zn::GameObject* o = Make(zombies[i], static_cast<int>(i))) {
        o->SetActive(false);
        poolZombies.push_back({o, static_cast<int>(i)});
      }
  for (size_t i = 0; i < meats.size(); ++i)
    for (int k = 0; k < amountM; ++k)
      if (zn::GameObject* o = Make(meats[i], static_cast<int>(i))) {
        o->SetActive(false);
        poolMeats.push_back({o, static_cast<int>(i)});
      }
}

void PoolerForAI::OnRemove() {
  zn::UnregisterManager(this);
}

zn::GameObject* PoolerForAI::Make(const std::string& templ, int id) {
  zn::Vec3 at = navmeshPoint ? navmeshPoint->transform().position() : transform().position();
  zn::GameObject* o = nullptr;
  if (scene().templates().Has(templ)) o = scene().Instantiate(templ, at, zn::kIdentity, &transform());
  if (!o) {
    // Whether this is a gore template is told by the address of the string, so callers must pass
    // the element of `zombies` or `meats` itself and not a copy.
    size_t slot = static_cast<size_t>(id) + (&templ >= meats.data() && &templ < meats.data() + meats.size() ? zombies.size() : 0);
    if (slot < missingLogged_.size() && !missingLogged_[slot]) {
      missingLogged_[slot] = true;
      zn::LogError("population pool: no template named \"" + templ + "\"; it is skipped");
    }
    return nullptr;
  }
  ++built_;
  if (auto* d = o->GetComponent<DestroyGameObject>()) d->id = id;
  return o;
}

zn::GameObject* PoolerForAI::TakeFromPool(PoolObjs kind, zn::Vec3 position, zn::Quat rotation, int id) {
  zn::Random& r = scene().random();
  zn::GameObject* o = nullptr;
  if (kind == PoolObjs::zombies) {
    // Entries whose object is gone (destroyed elsewhere) are dropped on the way.
    while (!o) {
      if (poolZombies.empty()) {
        if (zombies.empty()) return nullptr;
        // Grow by one body of a random template; templates that cannot be built are tried in turn.
        int first = r.Range(0, static_cast<int>(zombies.size()));
        for (size_t k = 0; k < zombies.size() && !o; ++k) {
          // Wraps around from the random start: with 3 templates and first = 2, the order is 2, 0,
          // 1.
          int t = (first + static_cast<int>(k)) % static_cast<int>(zombies.size());
          o = Make(zombies[static_cast<size_t>(t)], t);
        }
        if (!o) return nullptr;
        if (auto* stats = scene().Service<zn::GameStats>()) stats->Add("zombie_pool_grown");
        break;
      }
      size_t k = static_cast<size_t>(r.Range(0, static_cast<int>(poolZombies.size())));
      // The entry leaves the list even if its object is gone; the loop then draws again.
      o = poolZombies[k].obj.get();
      poolZombies[k] = poolZombies.back();
      poolZombies.pop_back();
    }
    // A body fresh from Make may still be active. Off first and on after the move makes the enable
    // handlers run at the final place.
    o->SetActive(false);
    o->transform().SetParent(nullptr);
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    return o;
  }
  for (size_t k = 0; k < poolMeats.size() && !o; ++k) {
    if (poolMeats[k].id != id) continue;
    o = poolMeats[k].obj.get();
    poolMeats.erase(poolMeats.begin() + static_cast<std::ptrdiff_t>(k));
    // erase has pulled the next entry into slot k, so k steps back. At 0 the unsigned value wraps,
    // and the loop's ++k brings it to 0 again.
    --k;
  }
  if (!o) {
    // A zombie template with no gore counterpart at its index yields no pieces.
    if (id < 0 || id >= static_cast<int>(meats.size())) return nullptr;
    o = Make(meats[static_cast<size_t>(id)], id);
    if (!o) return nullptr;
    if (auto* stats = scene().Service<zn::GameStats>()) stats->Add("gore_pool_grown");
  }
  // Off and on again, so that its enable handlers run anew.
  o->SetActive(false);
  o->transform().SetParent(nullptr);
  o->transform().SetPositionAndRotation(position, rotation);
  o->SetActive(true);
  return o;
}

void PoolerForAI::ReturnInPool(PoolObjs kind, zn::GameObject* object, int id) {
  // The lists are not searched for duplicates, so return an object once per take; a second entry
  // could hand the same object out twice.
  if (!object) return;
  object->SetActive(false);
  object->transform().SetParent(&transform());
  (kind == PoolObjs::zombies ? poolZombies : poolMeats).push_back({object, id});
}

}  // namespace Zarnet
