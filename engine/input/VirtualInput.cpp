/*
 * Combines what several sources publish for a named axis or button into one answer. Writers get an
 * index from Id() and pass it to the setters; readers use an index or a name, and a name costs a
 * linear search. Find's -1 falls through the range checks, so unknown names read as 0 or false.
 * BeginFrame advances the frame number that button edges and motion are compared with, and EndStep
 * marks motion as spent.
 */
#include "engine/input/VirtualInput.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace zn {

int VirtualInput::Id(std::string_view name) {
  int i = Find(name);
  if (i >= 0) return i;
  entries_.push_back(Entry{std::string(name)});
  return static_cast<int>(entries_.size()) - 1;
}

int VirtualInput::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool VirtualInput::Held(const Entry& e) const {
  for (int h : e.holders)
    if (h > 0) return true;
  return false;
}

// Callers take Held() before they alter the counts and pass it in, so an edge is stamped only when
// the combined state flips. A gamepad press on a button the screen already holds gives no second
// down edge.
void VirtualInput::Changed(Entry& e, bool wasHeld) {
  bool held = Held(e);
  if (held && !wasHeld) e.downFrame = frame_;
  if (!held && wasHeld) e.upFrame = frame_;
}

void VirtualInput::SetAxis(int id, Source source, float value) {
  if (id < 0 || id >= count()) return;
  entries_[static_cast<size_t>(id)].axis[source] = Clamp(value, -1.0f, 1.0f);
}

void VirtualInput::SetFrameMotion(int id, Source source, float value) {
  if (id < 0 || id >= count()) return;
  Entry& e = entries_[static_cast<size_t>(id)];
  e.motion[source] = value;
  e.motionFrame[source] = frame_;
}

void VirtualInput::Hold(int id, Source source) {
  if (id < 0 || id >= count()) return;
  Entry& e = entries_[static_cast<size_t>(id)];
  bool was = Held(e);
  ++e.holders[source];
  Changed(e, was);
}

void VirtualInput::Unhold(int id, Source source) {
  if (id < 0 || id >= count()) return;
  Entry& e = entries_[static_cast<size_t>(id)];
  // An unmatched release is ignored; a count below zero would swallow the next Hold.
  if (e.holders[source] <= 0) return;
  bool was = Held(e);
  --e.holders[source];
  Changed(e, was);
}

void VirtualInput::SetHeld(int id, Source source, bool held) {
  if (id < 0 || id >= count()) return;
  Entry& e = entries_[static_cast<size_t>(id)];
  bool was = Held(e);
  e.holders[source] = held ? 1 : 0;
  Changed(e, was);
}

void VirtualInput::ResetSource(Source source) {
  for (auto& e : entries_) {
    bool was = Held(e);
    e.axis[source] = 0.0f;
    e.holders[source] = 0;
    e.motionFrame[source] = -1;
    e.carried[source] = 0.0f;
    Changed(e, was);
  }
}

void VirtualInput::BeginFrame(int64_t frame) {
  const bool paused = clock_ && clock_->timeScale <= 0.0f;
  // Must run before frame_ advances, since motionFrame is matched against the frame now ending.
  // Motions of 3 and 2 in two frames without a step leave 5 carried; with 4 in the third frame,
  // its first step reads 9.
  if (paused || !stepped_)
    for (auto& e : entries_)
      for (size_t s = 0; s < kSourceCount; ++s) {
        if (paused) e.carried[s] = 0.0f;
        else if (e.motionFrame[s] == frame_) e.carried[s] += e.motion[s];
      }
  stepped_ = false;
  frame_ = frame;
}

void VirtualInput::EndStep() {
  for (auto& e : entries_) e.carried.fill(0.0f);
  stepped_ = true;
}

float VirtualInput::GetAxis(int id) const {
  if (id < 0 || id >= count()) return 0.0f;
  const Entry& e = entries_[static_cast<size_t>(id)];
  const bool inStep = clock_ && clock_->inPhysicsStep;
  float best = 0.0f;
  for (size_t s = 0; s < kSourceCount; ++s) {
    float motion = e.motionFrame[s] == frame_ ? e.motion[s] : 0.0f;
    // A second step in the same frame gets no motion, so none is counted twice.
    if (inStep) motion = stepped_ ? 0.0f : motion + e.carried[s];
    float v = Clamp(e.axis[s], -1.0f, 1.0f) + motion;
    // Strictly greater: on equal magnitudes the lower-numbered source wins. 0.6 against -0.8 gives
    // -0.8.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}
float VirtualInput::GetAxis(std::string_view name) const { return GetAxis(Find(name)); }

bool VirtualInput::GetButton(int id) const {
  return id >= 0 && id < count() && Held(entries_[static_cast<size_t>(id)]);
}
bool VirtualInput::GetButton(std::string_view name) const { return GetButton(Find(name)); }

bool VirtualInput::GetButtonDown(int id) const {
  return id >= 0 && id < count() && entries_[static_cast<size_t>(id)].downFrame == frame_;
}
bool VirtualInput::GetButtonDown(std::string_view name) const { return GetButtonDown(Find(name)); }

bool VirtualInput::GetButtonUp(int id) const {
  return id >= 0 && id < count() && entries_[static_cast<size_t>(id)].upFrame == frame_;
}
bool VirtualInput::GetButtonUp(std::string_view name) const { return GetButtonUp(Find(name)); }

}  // namespace zn
