/*
 * Keeps one list per scene, stored as a scene service and sorted by the characters' order numbers.
 * Add and Remove find a place by binary search, so a character's order must not change while it is
 * listed.
 */
#include "character/CharacterList.h"

#include <algorithm>

#include "character/StatesManager.h"
#include "engine/core/Scene.h"

namespace Zarnet {
namespace {
bool Earlier(const StatesManager* a, uint64_t order) { return a->order() < order; }
}  // namespace

void CharacterList::Add(StatesManager& character) {
  zn::Scene& scene = character.scene();
  auto* list = scene.Service<CharacterList>();
  if (!list) {
    list = new CharacterList;
    scene.SetService<CharacterList>(list);
  }
  auto& all = list->all_;
  auto at = std::lower_bound(all.begin(), all.end(), character.order(), Earlier);
  // Finding the character itself at its place makes a second Add harmless. With orders 2, 5 and 9
  // listed, 7 goes in before 9.
  if (at == all.end() || *at != &character) all.insert(at, &character);
}

void CharacterList::Remove(StatesManager& character) {
  zn::Scene& scene = character.scene();
  auto* list = scene.Service<CharacterList>();
  if (!list) return;
  auto& all = list->all_;
  auto at = std::lower_bound(all.begin(), all.end(), character.order(), Earlier);
  if (at != all.end() && *at == &character) all.erase(at);
  if (!all.empty()) return;
  // The service is cleared before the delete, so that Of cannot hand out a freed list.
  scene.SetService<CharacterList>(nullptr);
  delete list;
}

// Adding or removing characters during a walk can invalidate iterators, and removing the last one
// frees the vector.
const std::vector<StatesManager*>* CharacterList::Of(const zn::Scene& scene) {
  const auto* list = scene.Service<CharacterList>();
  return list ? &list->all_ : nullptr;
}

}  // namespace Zarnet
