#pragma once
// A junction: up to four road ends and the light cycle that runs over them.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "traffic/TrafficMode.h"

namespace Zarnet {

class Node;

class WaysControl : public zn::Component {
 public:
  /// Seconds of amber between two phases.
  static constexpr float kAmberTime = 3.0f;
  /// The cycle runs only while the player is this close (metres).
  static constexpr float kActiveDistance = 300.0f;

  /// Road ends in use (1–4).
  int ways = 1;
  /// The junction runs a light cycle.
  bool TCActive = false;
  /// Current phase, 1-based.
  int TrafficNumber = 1;
  /// Per phase, the road ends (bit 0 = way1 … bit 3 = way4) that get Go in that phase.
  std::array<int, 3> trafficNumbers{0, 0, 0};
  /// Green seconds of each phase.
  float TrafficTime = 0.0f;
  /// Phases in the cycle.
  int TrafficWays = 2;
  /// The waypoint at which each connected road begins or ends.
  zn::Weak<zn::GameObject> way1, way2, way3, way4;
  /// 1: that road is two-way; anything else: one-way.
  int way1Mode = 0, way2Mode = 0, way3Mode = 0, way4Mode = 1;
  /// Labels of the road ends; their count bounds the road-end loop of the cycle.
  std::array<std::string, 4> trafficMode{"Way1", "Way2", "Way3", "Way4"};
  /// Green seconds left in this phase, and amber seconds left.
  float TrafficTimer = 0.0f;
  float TrafficWaitTimer = kAmberTime;
  float stopDistance = 4.0f;
  std::array<zn::Weak<Node>, 4> waysConnected;
  /// The player whose distance runs or freezes the cycle; found at start when empty.
  zn::Weak<zn::GameObject> player;

  /// Writes each used road end's mode ("TwoWay" or "OneWay") from its wayMode.
  void OnCreate() override;
  WaysControl() : order_(++made_) {}
  /// Connects the road ends' waypoints and, with a cycle, starts phase 1 with full green; from
  /// then on, while enabled, the scene's WaysControlBank advances it on every frame the player
  /// is within kActiveDistance (a farther junction stays frozen).
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  /// Advances the cycle by this frame's time and writes the modes (the bank's call).
  void Advance();
  /// Creation order among junctions.
  uint64_t order() const { return order_; }

  /// Writes the current phase's modes into the road ends: Go for this phase's ends and Stop
  /// for the others, or Wait for all listed ends during the amber interval.
  void ApplyPhase();
  /// Road end k (1–4), or empty.
  const zn::Weak<zn::GameObject>& Way(int k) const;
  /// wayMode of road end k (1–4); 0 outside.
  int WayMode(int k) const;

 private:
  static inline uint64_t made_ = 0;
  uint64_t order_;
  bool started_ = false;
};

}  // namespace Zarnet
