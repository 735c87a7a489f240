#include "content/CityPopulation.h"

#include "content/ZombieTemplates.h"
#include "content/city/CityComponents.h"
#include "core/GameManager.h"
#include "population/CreateAI.h"
#include "population/PoolerForAI.h"

namespace zn::content {

using namespace Zarnet;

void BuildCityPopulation(Scene& scene, GameObject& managers, GameManager& gm, GameObject* camera, int zombiesPerKind) {
  ZombieTemplateNames names = RegisterZombieTemplates(scene);
  // Where pooled bodies wait: deep below the map's centre, never in any camera's view.
  GameObject* wait = scene.CreateObject("ZombiePoolPoint");
  wait->transform().SetPosition(Vec3(0, -200, 0));
  GameObject* poolObj = scene.CreateObject("ZombiePool");
  poolObj->transform().SetPosition(wait->transform().position());
  poolObj->SetActive(false);  // the pool fills in one go when it is switched on below
  auto* pool = poolObj->AddComponent<PoolerForAI>();
  pool->navmeshPoint = wait;
  pool->zombies = names.zombies;
  pool->meats = names.meats;
  pool->amountH = zombiesPerKind;
  pool->amountM = kGorePerKind;
  poolObj->SetActive(true);

  auto* spawner = managers.AddComponent<CreateAI>();
  spawner->gm = &gm;
  spawner->cam = camera;
  spawner->camVeh = camera;
  spawner->createZombie = false;
  std::vector<SpawnAreaMarker*> markers;
  scene.FindObjectsOfType<SpawnAreaMarker>(markers);
  for (SpawnAreaMarker* m : markers) spawner->spawnPoints.push_back({&m->gameObject(), m->radius, m->height});
}

}  // namespace zn::content
