#include "vehicles/Water.h"

#include "character/StatesManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Zarnet {

void Water::OnTriggerStay(zn::Collider& other) {
  zn::GameObject& o = other.gameObject();
  if (o.CompareTag("GG")) {
    if (o.transform().position().y < transform().position().y - kDrownDepth)
      if (StatesManager* sm = o.GetComponent<StatesManager>()) sm->ExplosionHit(999.0f, false, false, true);
    return;
  }
}

}  // namespace Zarnet
