/*
 * Accumulates frame time and switches its object off in the first frame that begins with lifetime
 * reached.
 */
#include "hud/Deactivating.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Zarnet {

void Deactivating::OnFrame() {
  if (time >= lifetime) {
    gameObject().SetActive(false);
    return;
  }
  time += zn::Component::time().deltaTime;
}

}  // namespace Zarnet
