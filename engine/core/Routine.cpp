/*
 * Runs coroutines on behalf of components. Start runs a routine up to its first wait; an awaiter
 * notes in the promise what it waits for, and the frame and physics phases resume those whose wait
 * is over. Ended entries are only marked, then erased once depth_ is back to 0, so indices stay
 * valid while routines call back into the scheduler. New entries go at the end with rising ids,
 * which keeps FindEntry's search valid.
 */
#include "engine/core/Routine.h"

#include <algorithm>

namespace zn {

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  // The child runs to its first wait inside this call. Even if it finishes there, the parent stays
  // suspended until a frame phase sees it gone.
  RoutineHandle h = p.scheduler->Start(p.owner, std::move(child));
  p.waitKind = WaitKind::Child;
  p.child = h.id;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.waitKind = WaitKind::GameTime;
  // A 0.5 s wait begun at game time 10 ends in the first frame phase at 10.5 or later.
  p.waitUntil = p.scheduler->GameTime() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.waitKind = WaitKind::RealTime;
  p.waitUntil = p.scheduler->RealTime() + seconds;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  // From here the entry owns the coroutine frame, and the scheduler must destroy it.
  Routine::Handle h = routine.Release();
  h.promise().scheduler = this;
  h.promise().owner = owner;
  uint32_t id = nextId_++;
  entries_.push_back(Entry{id, h, owner, false, false, false});
  Resume(entries_.size() - 1);
  return RoutineHandle{id};
}

void RoutineScheduler::Resume(size_t index) {
  ++depth_;
  entries_[index].running = true;
  Routine::Handle h = entries_[index].handle;
  h.promise().waitKind = WaitKind::None;
  h.resume();
  // The vector may have grown while the routine ran: look the entry up again.
  Entry& e = entries_[index];
  e.running = false;
  if (h.done() || e.stopRequested) {
    e.done = true;
    // Read before destroy() frees the promise. The Stop below cannot compact, as depth_ is still
    // above 0, so e stays valid.
    uint32_t child = h.promise().child;
    if (e.stopRequested && h.promise().waitKind == WaitKind::Child) Stop(RoutineHandle{child});
    h.destroy();
    e.handle = {};
    dirty_ = true;
  }
  --depth_;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint32_t id) {
  // Entries are kept in id order, so a binary search finds one.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, uint32_t v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}
const RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint32_t id) const {
  return const_cast<RoutineScheduler*>(this)->FindEntry(id);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  Entry* e = FindEntry(handle.id);
  if (!e || e->done) return;
  if (e->running) {
    // A running coroutine must not be destroyed; Resume does it once the routine next suspends.
    e->stopRequested = true;
    return;
  }
  Routine::Handle h = e->handle;
  uint32_t child = h.promise().waitKind == WaitKind::Child ? h.promise().child : 0;
  // Marked before destroy(), so a destructor in the frame that stops this routine again returns
  // early.
  e->done = true;
  e->handle = {};
  h.destroy();
  dirty_ = true;
  if (child) Stop(RoutineHandle{child});
  if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == owner && !entries_[i].done) Stop(RoutineHandle{entries_[i].id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const Entry* e = FindEntry(handle.id);
  return e && !e->done;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (auto& e : entries_) n += e.done ? 0 : 1;
  return n;
}

void RoutineScheduler::RunFramePhase(double gameTime, double realTime) {
  SetClocks(gameTime, realTime);
  ++depth_;
  // Routines started during the phase have already run to their first wait, so they are left for a
  // later one.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.done || e.running) continue;
    auto& p = e.handle.promise();
    bool ready = false;
    switch (p.waitKind) {
      case WaitKind::None:
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::GameTime: ready = gameTime >= p.waitUntil; break;
      case WaitKind::RealTime: ready = realTime >= p.waitUntil; break;
      case WaitKind::Condition: ready = p.condition && p.condition(); break;
      // A child sits after its parent in entries_, so one that finishes later in this pass
      // releases the parent next frame.
      case WaitKind::Child: ready = !IsRunning(RoutineHandle{p.child}); break;
      case WaitKind::NextPhysicsStep: break;
    }
    if (ready && !entries_[i].done) {
      auto& q = entries_[i].handle.promise();  // a condition may have started routines
      // Frees whatever the condition captured before the routine goes on.
      if (q.waitKind == WaitKind::Condition) q.condition = nullptr;
      Resume(i);
    }
  }
  --depth_;
  Compact();
}

void RoutineScheduler::RunPhysicsPhase() {
  ++depth_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.done || e.running) continue;
    if (e.handle.promise().waitKind == WaitKind::NextPhysicsStep) Resume(i);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::Compact() {
  // Erasing shifts entries, which would break the indices held by Resume and the phases.
  if (!dirty_ || depth_ != 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
  dirty_ = false;
}

}  // namespace zn
