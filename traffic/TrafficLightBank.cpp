/*
 * Calls Look on the registered lights in each Animate, passing over those whose player has moved
 * less than the margin of their last look. The first Add creates the bank and registers it as
 * system and service.
 */
#include "traffic/TrafficLightBank.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "traffic/TrafficLight.h"

namespace Zarnet {

void TrafficLightBank::Add(TrafficLight& light) {
  zn::Scene& scene = light.scene();
  auto* bank = scene.Service<TrafficLightBank>();
  if (!bank) {
    bank = new TrafficLightBank(scene);
    scene.AddSystem(bank);
    scene.SetService<TrafficLightBank>(bank);
  }
  for (const Entry& e : bank->entries_)
    if (e.light == &light) return;
  bank->entries_.push_back({&light, {}, zn::Vec3(0.0f), -1.0f});
}

void TrafficLightBank::Remove(TrafficLight& light) {
  zn::Scene& scene = light.scene();
  auto* bank = scene.Service<TrafficLightBank>();
  if (!bank) return;
  for (Entry& e : bank->entries_)
    if (e.light == &light) {
      // Only blanked, since erasing here would shift entries under the Animate loop if a look led
      // to this call.
      e.light = nullptr;
      bank->holes_ = true;
    }
  if (!bank->walking_) bank->Compact();
}

void TrafficLightBank::Compact() {
  if (holes_) std::erase_if(entries_, [](const Entry& e) { return e.light == nullptr; });
  holes_ = false;
  if (!entries_.empty()) return;
  // Both registrations go before the delete, so the scene keeps no pointer to the dead bank.
  // Callers make Compact their last step because no member may be touched afterwards.
  scene_.RemoveSystem(this);
  scene_.SetService<TrafficLightBank>(nullptr);
  delete this;
}

void TrafficLightBank::Animate(zn::Scene&, float) {
  walking_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.light) continue;
    // Still beyond reach while the player has moved less than the margin it had.
    if (e.slackSqr > 0.0f)
      if (zn::GameObject* p = e.player.get(); p && zn::SqrMagnitude(p->transform().position() - e.from) < e.slackSqr)
        continue;
    const float slack = e.light->Look(e.from);
    e.player = e.light->player;
    // A margin of 59.99 m is kept as about 3598.8.
    e.slackSqr = slack > 0.0f ? slack * slack : -1.0f;
  }
  walking_ = false;
  if (holes_) Compact();
}

}  // namespace Zarnet
