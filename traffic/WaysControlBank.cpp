/*
 * Keeps junctions in a list sorted by creation order and advances the near ones in one walk per
 * frame. Junctions join and leave through Add and Remove, which may be called while that walk
 * runs: an insertion can shift its cursor, and a removal leaves a null entry that is erased once
 * the walk ends.
 */
#include "traffic/WaysControlBank.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "traffic/WaysControl.h"

namespace Zarnet {
namespace {

bool Earlier(const auto& e, uint64_t order) { return e.order < order; }

}  // namespace

WaysControlBank& WaysControlBank::Make(zn::GameObject& host) {
  zn::Scene& scene = host.scene();
  // A scene has one bank, so a second call returns the first and leaves `host` as it is.
  if (auto* bank = scene.Service<WaysControlBank>()) return *bank;
  auto* bank = host.AddComponent<WaysControlBank>();
  scene.SetService<WaysControlBank>(bank);
  return *bank;
}

void WaysControlBank::Add(WaysControl& junction) {
  zn::Scene& scene = junction.scene();
  WaysControlBank* bank = scene.Service<WaysControlBank>();
  if (!bank) bank = &Make(*scene.CreateObject("WaysControlBank"));
  auto& list = bank->entries_;
  const uint64_t order = junction.order();
  auto at = std::lower_bound(list.begin(), list.end(), order, Earlier<Entry>);
  if (at != list.end() && at->order == order) {
    at->junction = &junction;  // taken out and back in during one walk
    return;
  }
  // With next_ at 3, an insertion at position 1 moves the entry just visited from 2 to 3; next_
  // then has to become 4, or that junction would be advanced twice in the frame.
  const size_t pos = static_cast<size_t>(at - list.begin());
  list.insert(at, Entry{junction.transform().position(), junction.player, &junction, order});
  // Before the walk's place: its turn this frame has gone, as for any callback enabled late.
  if (bank->walking_ && pos < bank->next_) ++bank->next_;
}

void WaysControlBank::Remove(WaysControl& junction) {
  WaysControlBank* bank = junction.scene().Service<WaysControlBank>();
  if (!bank) return;
  auto& list = bank->entries_;
  auto at = std::lower_bound(list.begin(), list.end(), junction.order(), Earlier<Entry>);
  if (at == list.end() || at->junction != &junction) return;
  if (bank->walking_) {
    // Erasing here would shift the entries under the running walk.
    at->junction = nullptr;
    bank->holes_ = true;
  } else {
    list.erase(at);
  }
}

void WaysControlBank::OnFrame() {
  constexpr float kReachSqr = WaysControl::kActiveDistance * WaysControl::kActiveDistance;
  walking_ = true;
  const zn::GameObject* last = nullptr;
  zn::Vec3 from(0.0f);
  for (next_ = 0; next_ < entries_.size();) {
    Entry& e = entries_[next_++];
    if (!e.junction) continue;
    const zn::GameObject* p = e.player.get();
    if (!p) continue;
    if (p != last) {  // one player for the whole city as a rule: its position is read once
      last = p;
      from = p->transform().position();
    }
    // Compared squared, against 300 × 300 = 90000, which spares a square root; a junction exactly
    // at the limit still runs.
    if (zn::SqrMagnitude(from - e.at) > kReachSqr) continue;  // frozen
    WaysControl& w = *e.junction;
    w.Advance();
    e.at = w.transform().position();
    e.player = w.player;
  }
  walking_ = false;
  if (holes_) std::erase_if(entries_, [](const Entry& e) { return e.junction == nullptr; });
  holes_ = false;
}

void WaysControlBank::OnRemove() {
  // Another bank registered in the meantime keeps its place.
  if (scene().Service<WaysControlBank>() == this) scene().SetService<WaysControlBank>(nullptr);
  entries_.clear();
}

}  // namespace Zarnet
