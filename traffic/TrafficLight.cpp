/*
 * Shows the mode held by a road end's Node by switching three lamp objects. A post joins the
 * scene's bank at start and on being enabled again, and leaves it when disabled or removed. The
 * bank calls Look, whose result says how far the player may move before the next call is needed.
 */
#include "traffic/TrafficLight.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "traffic/Node.h"
#include "traffic/TrafficLightBank.h"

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
  started_ = true;
  TrafficLightBank::Add(*this);
}

void TrafficLight::OnEnable() {
  // An enable before OnStart adds nothing, as the Node and player are not looked up yet; OnStart
  // joins the bank itself.
  if (started_) TrafficLightBank::Add(*this);
}
void TrafficLight::OnDisable() { TrafficLightBank::Remove(*this); }
void TrafficLight::OnRemove() { TrafficLightBank::Remove(*this); }

float TrafficLight::Look(zn::Vec3& at) {
  zn::GameObject* node = currentNode.get();
  zn::GameObject* p = player.get();
  if (!node || !p) return 0.0f;
  at = p->transform().position();
  const float sqr = zn::SqrMagnitude(at - node->transform().position());
  // Compared squared, so the root is taken only for far posts. At 260 m the margin returned is 260
  // − 200 − 0.01 = 59.99 m.
  if (sqr > kVisibleDistance * kVisibleDistance) {
    if (!dark_) {  // put out once, then left alone
      Show(redLight, false);
      Show(yellowLight, false);
      Show(greenLight, false);
      dark_ = true;
    }
    // A hair under the true margin, so that rounding never lets the light miss the edge.
    return std::max(std::sqrt(sqr) - kVisibleDistance - 0.01f, 0.0f);
  }
  // Back in reach: the next far look has to put the lamps out again.
  dark_ = false;
  const Node* n = nodeComponent.get();
  if (!n) return 0.0f;
  switch (n->trafficMode) {
    case TrafficMode::Go: Show(greenLight, true), Show(yellowLight, false), Show(redLight, false); break;
    case TrafficMode::Wait: Show(yellowLight, true), Show(greenLight, false), Show(redLight, false); break;
    case TrafficMode::Stop: Show(redLight, true), Show(greenLight, false), Show(yellowLight, false); break;
  }
  return 0.0f;
}

}  // namespace Zarnet
