#pragma once
#include "engine/core/Scene.h"
#include "core/BotBrawler.h"
#include "core/BotGrenadier.h"
#include "core/BotGunner.h"
#include "engine/nav/NavQueryTypes.h"

namespace Zarnet {

class CameraHandler;
class StatesManager;

/// Plays by itself (--bot): walks and sprints along the streets, crouches now and then, looks
/// around; it stops to aim and shoot at the characters it sees (reloading and changing weapons
/// between fights), and a zombie that comes for it within `fightRange` makes it stand and turn
/// the view on the zombie (stepping back from one within reach). With grenades it throws one at
/// a group of zombies; out of ammunition with a zombie at hand it fights with its fists.
/// Everything goes through the same named controls a player's sticks and buttons
/// publish: the movement stick is pushed toward the next corner of a path on the scene's
/// navigation mesh (without one, straight ahead, turning away from walls).
class Bot : public zn::Component {
 public:
  zn::Weak<StatesManager> player;
  /// Seconds between changes of plan (pace, crouch, glances). [0.5, 10]
  float planSeconds = 2.5f;
  /// How far away the next destination is picked, metres.
  float walkRange = 90.0f;
  /// Zombies chasing the player nearer than this are fought, metres.
  float fightRange = 25.0f;

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;
  /// True while its last frame was a fist fight or a grenade throw.
  bool armsBusy() const { return armsBusy_; }

 private:
  /// Publishes the bot's controls in the input phase, like a real input source.
  struct Pump : zn::SceneSystem {
    Bot* bot = nullptr;
    void PumpInput(zn::Scene&) override { bot->Publish(); }
  };
  void Plan();
  void Publish();
  /// A new destination and the path to it; false when the scene has no usable mesh.
  bool PickDestination(zn::Vec3 from);
  /// The movement stick (x sideways, y forward, relative to the view) toward the path.
  zn::Vec2 FollowPath(zn::Vec3 at);
  /// The nearest living zombie chasing the player within fightRange, or nullptr.
  zn::GameObject* Threat(zn::Vec3 at) const;
  /// Now and then a traffic car near the player to shoot at for a moment; nullptr otherwise.
  zn::GameObject* TrafficTarget(zn::Vec3 at);
  Pump pump_;
  float nextPlan_ = 0;
  float stick_ = 0, side_ = 0, look_ = 0;
  bool sprint_ = false, crouchPulse_ = false;
  float stuckTime_ = 0;
  zn::Weak<zn::GameObject> trafficTarget_;
  float nextTrafficShot_ = 15.0f, trafficShotEnd_ = 0.0f;
  zn::NavPath path_;
  size_t corner_ = 0;
  bool hasPath_ = false;
  zn::Weak<CameraHandler> camera_;
  BotGunner gunner_;
  BotGrenadier grenadier_;
  BotBrawler brawler_;
  bool armsBusy_ = false;
  int ids_[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace Zarnet
