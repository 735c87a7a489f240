#include "traffic/TrafficLight.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "traffic/Node.h"

namespace Zarnet {
namespace {

void Show(const zn::Weak<zn::GameObject>& lamp, bool on) {
  if (zn::GameObject* o = lamp.get(); o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void TrafficLight::OnStart() {
  if (zn::GameObject* n = currentNode.get()) nodeComponent = n->GetComponent<Node>();
  if (!player) {
    if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player) player = gm->player;
    else player = scene().FindWithTag("GG");
  }
}

void TrafficLight::OnFrame() {
  zn::GameObject* node = currentNode.get();
  zn::GameObject* p = player.get();
  if (!node || !p) return;
  const zn::Vec3 at = p->transform().position();
  // Most lights of the city are far and dark: while the player has moved less than the margin
  // they had beyond the distance, they are still beyond it, without reading the road end.
  if (dark_ && node == farNode_ && zn::SqrMagnitude(at - farFrom_) < farSlackSqr_) return;
  const float sqr = zn::SqrMagnitude(at - node->transform().position());
  if (sqr > kVisibleDistance * kVisibleDistance) {
    // A hair under the true margin, so that rounding never lets the light miss the edge.
    const float slack = std::sqrt(sqr) - kVisibleDistance - 0.01f;
    farFrom_ = at;
    farNode_ = node;
    farSlackSqr_ = slack > 0.0f ? slack * slack : -1.0f;
    if (dark_) return;  // put out once, then left alone
    Show(redLight, false);
    Show(yellowLight, false);
    Show(greenLight, false);
    dark_ = true;
    return;
  }
  dark_ = false;
  const Node* n = nodeComponent.get();
  if (!n) return;
  switch (n->trafficMode) {
    case TrafficMode::Go: Show(greenLight, true), Show(yellowLight, false), Show(redLight, false); break;
    case TrafficMode::Wait: Show(yellowLight, true), Show(greenLight, false), Show(redLight, false); break;
    case TrafficMode::Stop: Show(redLight, true), Show(greenLight, false), Show(yellowLight, false); break;
  }
}

}  // namespace Zarnet
