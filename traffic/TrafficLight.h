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

  /// Finds the Node of currentNode.
  void OnStart() override;
  /// Lights the lamp of the mode near the player, all lamps dark far away.
  void OnFrame() override;

 private:
  bool dark_ = false;  // all three lamps were put out on a far frame
  // On a far frame: where the player stood, for which road end, and how much closer the player
  // may come before the light has to look again (road ends do not move).
  zn::Vec3 farFrom_{0.0f};
  const zn::GameObject* farNode_ = nullptr;
  float farSlackSqr_ = -1.0f;
};

}  // namespace Zarnet
