#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "population/Sector.h"

namespace zn {
class Camera;
class NavMesh;
}

namespace Zarnet {

class GameManager;
class Settings;
class StatesManager;
class ZombieAI;

/// A spawn-area marker as the scene made it: its object (the centre), radius and height.
struct SpawnPoint {
  zn::Weak<zn::GameObject> go;
  float radius = 20.0f;
  float height = 0.0f;
};

/// The spawner: every `zombieTime` seconds, while fewer than `maxZombie` zombies are alive,
/// places one to three zombies in every sector ahead of the camera and inside the 20–200 m
/// ring around the player, each sector holding at most `maxZombie / 4`.
class CreateAI : public zn::Component {
 public:
  /// This scene's spawner (see engine/core/SceneManager.h).
  static zn::SceneInstance<CreateAI> inst;
  static constexpr int kMaxSectors = 1024;

  float zombieTime = 1.0f, zombieTimer = 1.0f;
  bool createZombie = true;
  zn::Weak<zn::GameObject> cam, camVeh;
  float minDistZombie = 20.0f, maxDistZombie = 200.0f;
  float m_minDistZombie = 0, m_maxDistZombie = 0;
  std::vector<SpawnPoint> spawnPoints;
  std::vector<Sector> spawnSectors;
  std::vector<zn::Weak<zn::GameObject>> zombieList;
  int pissOfCake = 0;
  zn::Weak<GameManager> gm;
  zn::Weak<StatesManager> pl;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnRemove() override;

  /// One sector per spawn point (centre, radius, height + 2), counts at 0; done before the
  /// first frame.
  void BuildSectors();
  /// The per-sector cap, maxZombie / 4 (computed on first use).
  int Part();
  /// Recomputes the per-sector cap (the population setting moved).
  void PartOfZombie();
  /// Indices of the sectors that may receive zombies now (in sector order); empty for none.
  const std::vector<int>& Point();
  /// One spawn wave over the candidate sectors (the list is consumed).
  void CreateAIHuman(std::vector<int>& points);
  /// Moves a far zombie into a fresh sector and re-initialises it; false when none took it.
  bool ChangeHumanTransorm(zn::GameObject& tr);
  /// Forward direction of the camera in use (the vehicle camera while the player drives).
  zn::Vec3 ViewForward() const;
  /// Removes a zombie from zombieList (no-op when absent).
  void Forget(zn::GameObject& tr);
  /// The ZombieAI of zombieList[i]; nullptr when that zombie is gone or has none. Remembered
  /// between calls, for the loops over the street's zombies every frame.
  ZombieAI* Brain(size_t i);

 private:
  /// Up to 10 tries for a mesh point inside the sector not above its height.
  bool PlacementPoint(const Sector& s, zn::Vec3& out);
  std::vector<int> points_, relocate_;
  std::vector<zn::Weak<ZombieAI>> brains_;  // by zombieList index, refreshed when stale
  std::vector<bool> emptyLogged_;
  std::vector<int> failedTries_;
  int lastMax_ = -1;
  bool templateLogged_ = false;
  bool noMeshLogged_ = false;
  zn::Weak<Settings> settings_;
  uint32_t densityToken_ = 0;
};

}  // namespace Zarnet
