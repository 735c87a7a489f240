/*
 * Runs a junction's lights as a countdown of green, then amber, then the next phase, and writes
 * the result into the Node of each listed road end. OnCreate settles the one-way or two-way modes;
 * OnStart resolves the Nodes and joins WaysControlBank, whose walk then calls Advance, which ends
 * in ApplyPhase.
 */
#include "traffic/WaysControl.h"

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "traffic/Node.h"
#include "traffic/WaysControlBank.h"

namespace Zarnet {

const zn::Weak<zn::GameObject>& WaysControl::Way(int k) const {
  // Gives an out-of-range k an empty reference that outlives the call.
  static const zn::Weak<zn::GameObject> none;
  switch (k) {
    case 1: return way1;
    case 2: return way2;
    case 3: return way3;
    case 4: return way4;
    default: return none;
  }
}

int WaysControl::WayMode(int k) const {
  switch (k) {
    case 1: return way1Mode;
    case 2: return way2Mode;
    case 3: return way3Mode;
    case 4: return way4Mode;
    default: return 0;
  }
}

void WaysControl::OnCreate() {
  for (int k = 1; k <= 4; ++k) {
    zn::GameObject* w = Way(k).get();
    if (!w || ways < k) continue;
    if (Node* n = w->GetComponent<Node>()) n->mode = WayMode(k) == 1 ? "TwoWay" : "OneWay";
  }
}

void WaysControl::OnStart() {
  for (int k = 1; k <= 4; ++k)
    if (zn::GameObject* w = Way(k).get()) waysConnected[static_cast<size_t>(k - 1)] = w->GetComponent<Node>();
  if (!player) {
    if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player) player = gm->player;
    else player = scene().FindWithTag("GG");
  }
  TrafficWaitTimer = kAmberTime;
  if (TCActive) {
    TrafficTimer = TrafficTime;
    ApplyPhase();
  }
  started_ = true;
  WaysControlBank::Add(*this);
}

void WaysControl::OnEnable() {
  // Before OnStart the Nodes and the player are not resolved, so the first registration is left to
  // OnStart.
  if (started_) WaysControlBank::Add(*this);
}
void WaysControl::OnDisable() { WaysControlBank::Remove(*this); }
void WaysControl::OnRemove() { WaysControlBank::Remove(*this); }

void WaysControl::Advance() {
  if (!TCActive) return;
  const float dt = time().deltaTime;
  // The equality tests below rely on MoveTowards landing exactly on 0.
  TrafficTimer = zn::MoveTowards(TrafficTimer, 0.0f, dt);
  if (TrafficTimer == 0.0f) {
    TrafficWaitTimer = zn::MoveTowards(TrafficWaitTimer, 0.0f, dt);
    if (TrafficWaitTimer == 0.0f) {
      // With TrafficWays at 2 the number runs 1, 2, then drops to 0 here and is raised to 1 again.
      if (TrafficNumber >= TrafficWays) TrafficNumber = 0;
      ++TrafficNumber;
      TrafficTimer = TrafficTime;
      TrafficWaitTimer = kAmberTime;
    }
  }
  ApplyPhase();
}

void WaysControl::ApplyPhase() {
  // Amber shows as soon as some of its time is spent; Advance puts the timer back to exactly
  // kAmberTime when the phase changes.
  const bool amber = TrafficWaitTimer != kAmberTime;
  for (size_t i = 0; i < trafficNumbers.size(); ++i) {
    for (size_t j = 0; j < trafficMode.size() && j < waysConnected.size(); ++j) {
      // Bit j stands for road end j + 1: a mask of 5 (bits 0 and 2) lists way1 and way3.
      if (!(trafficNumbers[i] & (1 << j))) continue;
      Node* n = waysConnected[j].get();
      if (!n) continue;
      TrafficMode m = amber ? TrafficMode::Wait
                            : (static_cast<int>(i) == TrafficNumber - 1 ? TrafficMode::Go : TrafficMode::Stop);
      n->trafficMode = m;
      n->trafficNode = true;
    }
  }
}

}  // namespace Zarnet
