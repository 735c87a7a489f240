#pragma once
// A road: a path object whose children are its numbered waypoints.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Zarnet {

class Node;

class VehiclePath : public zn::Component {
 public:
  zn::Vec4 pathColor{1.0f, 0.5f, 0.0f, 1.0f};
  zn::Weak<Node> nodeComponent;  // scratch of the linking tool
  /// The first child (waypoint "1"), set before the first frame.
  zn::Weak<zn::GameObject> firstNode;

  /// Takes the first child as firstNode and gives every waypoint the first one's mode, so a
  /// road is one-way or two-way as a whole.
  void OnStart() override;
};

}  // namespace Zarnet
