#pragma once
// One waypoint of a road: its links along the road, its lane spread and the light mode a
// junction writes into it when it is one of the junction's road ends.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "traffic/TrafficMode.h"

namespace Zarnet {

class Node : public zn::Component {
 public:
  /// Waypoint before this one on its road, or the junction at the road's start.
  zn::Weak<zn::GameObject> previousNode;
  /// Waypoint after this one, or the junction at the road's end.
  zn::Weak<zn::GameObject> nextNode;
  /// Lateral spread of the lanes here (metres); traffic draws its lane offset from it.
  float widthDistance = 5.0f;
  zn::Vec4 nodeColor{0.0f, 1.0f, 0.0f, 1.0f};
  TrafficMode trafficMode = TrafficMode::Go;
  /// Direction label of a junction's road end: "NextPoint" or "PreviousPoint"; empty elsewhere.
  std::string nodeState;
  /// "OneWay" or "TwoWay" (a road takes its first waypoint's).
  std::string mode = "OneWay";
  std::string parentPath;
  bool firistNode = false, lastNode = false;
  /// Set once a junction's light cycle has written trafficMode.
  bool trafficNode = false;
};

/// The two direction labels of road ends.
inline constexpr const char* kNextPoint = "NextPoint";
inline constexpr const char* kPreviousPoint = "PreviousPoint";

}  // namespace Zarnet
