#pragma once
// A light post showing the mode of one road end with three lamp objects.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Zarnet {

class Node;

class TrafficLight : public zn::Component {
 public:
  /// Lamps are dark while the player is farther than this from the road end (metres).
  static constexpr float kVisibleDistance = 200.0f;

  /// The waypoint whose mode this light shows.
  zn::Weak<zn::GameObject> currentNode;
  zn::Weak<zn::GameObject> redLight, yellowLight, greenLight;
  zn::Weak<Node> nodeComponent;
  /// The player; found at start when empty.
  zn::Weak<zn::GameObject> player;

  /// Finds the Node of currentNode; from then on, while enabled, the scene's TrafficLightBank
  /// lets the light look every frame it may matter.
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  /// Lights the lamp of the mode near the player, all lamps dark far away. `at` gets the
  /// player's position; far away the result is how much closer (metres) the player may come
  /// before the light must look again (road ends do not move; a new currentNode is seen on the
  /// next look), otherwise 0.
  float Look(zn::Vec3& at);

 private:
  bool dark_ = false;  // all three lamps were put out on a far frame
  bool started_ = false;
};

}  // namespace Zarnet
