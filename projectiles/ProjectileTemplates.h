#pragma once
#include <vector>

#include "core/ObjectPooler.h"

namespace Zarnet {

/// Registers the flying templates of every projectile kind (tag = its name) and the light flash
/// of the "Expl" effect; returns their pool records.
std::vector<Pool> RegisterProjectileTemplates(zn::Scene& scene);

/// On the "Expl" effect: a short orange light that flares when the effect is spawned and dies
/// out within `duration`.
class ExplosionFlash : public zn::Component {
 public:
  float peak = 2.0f, duration = 0.25f;
  void OnEnable() override;
  void OnFrame() override;

 private:
  float age_ = 0.0f;
};

}  // namespace Zarnet
