#include "hud/StopPanelDis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Zarnet {

namespace {
// The reachability probe: with no advertising back end in this build it always fails.
bool ProbeAdvertising() { return false; }
}  // namespace

void StopPanelDis::OnEnable() {
  timer = 0.0f;
  time = ProbeAdvertising() ? 6.0f : 0.0f;
}

void StopPanelDis::OnFrame() {
  if (timer >= time) {
    zn::LogDebug("StopPanel");
    scene().time().timeScale = 1.0f;
    gameObject().SetActive(false);
    return;
  }
  timer += zn::Component::time().unscaledDeltaTime;
}

}  // namespace Zarnet
