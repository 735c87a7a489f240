#pragma once
// Keeps the city's traffic alive around the player: places traffic cars on road waypoints
// ahead of the camera up to the traffic-density limit, starts their drivers, and recycles
// those left far behind, wrecked, or stuck out of sight.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace Zarnet {

class AIVehicle;
class Node;

class TrafficSpawner : public zn::Component {
 public:
  /// Template names of traffic cars, drawn at random.
  std::vector<std::string> vehicleTemplates;
  /// Cars alive at most; -1 follows maxVehicle of the game manager (the traffic setting).
  int maxVehicles = -1;
  /// New cars appear this far from the player (m), in front of the camera.
  float spawnMinDistance = 70.0f, spawnMaxDistance = 180.0f;
  /// Cars farther than this behind the camera are recycled (m).
  float recycleDistance = 230.0f;
  /// A car that has not moved for this long while not held by a light counts as stuck (s).
  float stuckSeconds = 20.0f;
  /// Placements are at least this far ahead of the camera: the cosine of the widest angle off
  /// its view (−1: anywhere around the player).
  float aheadCos = 0.35f;
  /// Seconds between two placements.
  float spawnInterval = 0.25f;
  /// The player and the camera the placement is ahead of; found at start when empty.
  zn::Weak<zn::GameObject> player, view;

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;
  void OnFrame() override;

  /// The traffic cars alive now (empty references are dropped each frame).
  const std::vector<zn::Weak<AIVehicle>>& cars() const { return cars_; }
  /// The limit in force now.
  int limit() const;
  /// Places one traffic car of `templateName` on `waypoint` driving towards its next
  /// waypoint (forward) or its previous one, on the right of the centre line, and starts its
  /// driver; nullptr when the template is unknown or the waypoint has no neighbour that way.
  AIVehicle* SpawnAt(Node& waypoint, bool forward, const std::string& templateName);
  /// Waypoints traffic may be placed on (every waypoint with a neighbour on both sides).
  const std::vector<zn::Weak<Node>>& spawnPoints() const { return points_; }

 private:
  bool TrySpawn();
  bool Free(zn::Vec3 at) const;
  void Recycle();
  std::vector<zn::Weak<AIVehicle>> cars_;
  std::vector<zn::Weak<Node>> points_;
  std::vector<zn::Weak<Node>> nearby_;  // points_ within the placement ring
  zn::Vec3 nearbyFrom_{0.0f};
  double nearbyAt_ = -1e9;
  float timer_ = 0.0f;
};

}  // namespace Zarnet
