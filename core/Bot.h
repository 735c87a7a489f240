#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;

/// Plays by itself (--bot): walks and sprints, crouches now and then, looks around. Everything
/// goes through the same named controls a player's sticks and buttons publish.
class Bot : public zn::Component {
 public:
  zn::Weak<StatesManager> player;
  /// Seconds between changes of plan. [0.5, 10]
  float planSeconds = 2.5f;

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;

 private:
  /// Publishes the bot's controls in the input phase, like a real input source.
  struct Pump : zn::SceneSystem {
    Bot* bot = nullptr;
    void PumpInput(zn::Scene&) override { bot->Publish(); }
  };
  void Plan();
  void Publish();
  Pump pump_;
  float nextPlan_ = 0;
  float stick_ = 0, side_ = 0, look_ = 0;
  bool sprint_ = false, crouchPulse_ = false;
  float stuckTime_ = 0;
  int ids_[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace Zarnet
