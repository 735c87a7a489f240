/*
 * Gives each Tracked object a slot with that slot's current generation. Destruction raises the
 * generation before the slot is reused, so an id taken earlier no longer matches.
 */
#include "engine/core/Tracked.h"

#include <vector>

namespace zn {
namespace {
// Slot 0 is never handed out, so a default LifeId is never alive.
struct LifeTable {
  std::vector<uint32_t> generations{1};
  std::vector<uint32_t> freeSlots;
};
LifeTable& Table() {
  static LifeTable table;
  return table;
}
}  // namespace

Tracked::Tracked() {
  LifeTable& t = Table();
  if (!t.freeSlots.empty()) {
    life_.slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    life_.slot = static_cast<uint32_t>(t.generations.size());
    t.generations.push_back(1);
    // Growing may move the array, so the shared pointer and count are refreshed.
    gGenerations = t.generations.data();
    gSlots = static_cast<uint32_t>(t.generations.size());
  }
  life_.generation = t.generations[life_.slot];
}

Tracked::~Tracked() {
  LifeTable& t = Table();
  ++t.generations[life_.slot];
  t.freeSlots.push_back(life_.slot);
}

}  // namespace zn
