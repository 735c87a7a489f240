#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

/// An offer panel that removes itself: it stays `time` real seconds (6) when an advertisement
/// could be shown and goes the next frame when not; on going it gives the game its time back.
class StopPanelDis : public zn::Component {
 public:
  float timer = 0.0f;
  float time = 6.0f;

  void OnEnable() override;
  void OnFrame() override;
};

}  // namespace Zarnet
