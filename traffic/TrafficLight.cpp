#include "traffic/TrafficLight.h"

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
  if (zn::SqrMagnitude(p->transform().position() - node->transform().position()) >
      kVisibleDistance * kVisibleDistance) {
    if (dark_) return;  // most lights of the city: put out once, then left alone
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
