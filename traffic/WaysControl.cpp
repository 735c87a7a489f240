#include "traffic/WaysControl.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "traffic/Node.h"

namespace Zarnet {

const zn::Weak<zn::GameObject>& WaysControl::Way(int k) const {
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
}

void WaysControl::OnFrame() {
  if (!TCActive) return;
  zn::GameObject* p = player.get();
  if (!p) return;
  const zn::Vec3 at = p->transform().position();
  // Far junctions stay frozen while the player has moved less than their margin beyond the
  // distance, without reading the junction's own pose.
  if (zn::SqrMagnitude(at - farFrom_) < farSlackSqr_) return;
  const float sqr = zn::SqrMagnitude(at - transform().position());
  if (sqr > kActiveDistance * kActiveDistance) {
    const float slack = std::sqrt(sqr) - kActiveDistance - 0.01f;  // a hair under, for rounding
    farFrom_ = at;
    farSlackSqr_ = slack > 0.0f ? slack * slack : -1.0f;
    return;
  }
  farSlackSqr_ = -1.0f;
  const float dt = time().deltaTime;
  TrafficTimer = zn::MoveTowards(TrafficTimer, 0.0f, dt);
  if (TrafficTimer == 0.0f) {
    TrafficWaitTimer = zn::MoveTowards(TrafficWaitTimer, 0.0f, dt);
    if (TrafficWaitTimer == 0.0f) {
      if (TrafficNumber >= TrafficWays) TrafficNumber = 0;
      ++TrafficNumber;
      TrafficTimer = TrafficTime;
      TrafficWaitTimer = kAmberTime;
    }
  }
  ApplyPhase();
}

void WaysControl::ApplyPhase() {
  const bool amber = TrafficWaitTimer != kAmberTime;
  for (size_t i = 0; i < trafficNumbers.size(); ++i) {
    for (size_t j = 0; j < trafficMode.size() && j < waysConnected.size(); ++j) {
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
