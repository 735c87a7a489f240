#pragma once
// The game stage with a navigation mesh over its ground, the animation system, the zombie
// templates and the population pool and spawner (spawning off until a test switches it on).
#include <memory>

#include "content/ZombieTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"
#include "population/CreateAI.h"
#include "population/DestroyGameObject.h"
#include "population/PoolerForAI.h"
#include "population/ZombieAI.h"
#include "settings/Settings.h"
#include "tests/game/GameFixture.h"

namespace Zarnet::testing {

struct PopulationStage : GameStage {
  std::unique_ptr<zn::AnimationSystem> animation;
  zn::NavSurface* nav = nullptr;
  PoolerForAI* pool = nullptr;
  CreateAI* spawner = nullptr;
  Settings* settings = nullptr;  // the people-density slider's owner, beside the game manager
  zn::GameObject* camObj = nullptr;
  std::vector<Sector> sectors;  // sectors for zombies placed by hand

  /// `amountH` bodies per zombie kind; `before` adds scenery before the mesh is built.
  explicit PopulationStage(int amountH = 2, const std::function<void(zn::Scene&)>& before = {}) {
    animation = std::make_unique<zn::AnimationSystem>(scene);
    gm->player = &player->gameObject();
    spawn->transform().SetPosition({0, 0.05f, 0});  // the player starts at the origin
    scene.BeginBatch();
    if (before) before(scene);
    nav = scene.CreateObject("Navigation")->AddComponent<zn::NavSurface>(64);
    scene.EndBatch();
    zn::NavBuildInput input;
    zn::GatherStaticColliders(scene, input);
    zn::NavBuildSettings navSettings;
    EXPECT_TRUE(nav->mesh().Build(input, navSettings, 2));

    scene.BeginBatch();
    zn::content::ZombieTemplateNames names = zn::content::RegisterZombieTemplates(scene);
    zn::GameObject* poolObj = scene.CreateObject("ZombiePool");
    poolObj->SetActive(false);
    pool = poolObj->AddComponent<PoolerForAI>();
    pool->zombies = names.zombies;
    pool->meats = names.meats;
    pool->amountH = amountH;
    pool->amountM = 1;
    poolObj->transform().SetPosition({0, -50, 0});
    poolObj->SetActive(true);
    camObj = &cam->mainCamera->gameObject();
    settings = gm->gameObject().AddComponent<Settings>();
    settings->gm = gm;
    spawner = gm->gameObject().AddComponent<CreateAI>();
    spawner->gm = gm;
    spawner->pl = player;
    spawner->cam = camObj;
    scene.EndBatch();
    sectors.reserve(16);
    Frames(1);  // the player's start-up (which also switches spawning on)
    spawner->createZombie = false;
  }

  /// Builds the spawner's sectors from its spawn points (a test adds markers after start-up).
  void Sectors() { spawner->BuildSectors(); }

  /// A sector for zombies placed by hand (centre, radius).
  Sector& HandSector(zn::Vec3 c, float radius = 6.0f) {
    zn::GameObject* o = scene.CreateObject("sector");
    o->transform().SetPosition(c);
    sectors.push_back({o, radius, 2.0f, 0});
    return sectors.back();
  }
  /// A zombie of kind `kind` placed at `at` facing `yaw` degrees, initialised in its own sector.
  ZombieAI* Zombie(zn::Vec3 at, float yaw = 0.0f) {
    zn::GameObject* z = pool->TakeFromPool(PoolObjs::zombies, at, zn::Euler(0.0f, yaw, 0.0f), 0);
    ZombieAI* ai = z->GetComponent<ZombieAI>();
    ai->Init(HandSector(at));
    ai->transform().SetRotation(zn::Euler(0.0f, yaw, 0.0f));
    return ai;
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 50.0f + 0.5f)); }
};

}  // namespace Zarnet::testing
