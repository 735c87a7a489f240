#pragma once
// The scene's light posts, looked at together once a frame in the animation step (after the
// frame callbacks, so each post shows the mode its junction set this frame). Nearly all posts
// of the city are far and dark: the bank keeps where the player stood when each last looked and
// how much closer the player may come, and skips those without touching the posts.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Tracked.h"

namespace zn {
class GameObject;
class Scene;
}  // namespace zn

namespace Zarnet {

class TrafficLight;

class TrafficLightBank final : public zn::SceneSystem {
 public:
  /// Puts a started, enabled light into its scene's bank (made with the first light).
  static void Add(TrafficLight& light);
  /// Takes a light out; the bank goes with its last light.
  static void Remove(TrafficLight& light);
  /// Lets every light look whose player may have come within reach since it last looked.
  void Animate(zn::Scene& scene, float dt) override;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TrafficLight* light = nullptr;
    zn::Weak<zn::GameObject> player;  // as of the last look
    zn::Vec3 from{0.0f};              // where that player stood
    float slackSqr = -1.0f;           // squared metres it may come closer; <= 0: look again
  };
  explicit TrafficLightBank(zn::Scene& scene) : scene_(scene) {}
  void Compact();

  zn::Scene& scene_;
  std::vector<Entry> entries_;
  bool walking_ = false, holes_ = false;
};

}  // namespace Zarnet
