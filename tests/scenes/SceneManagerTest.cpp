// Scene-wide managers: each scene reaches its own, never another's, also with two scenes
// alive at once (two runtimes, as the menu and the city will be while switching).
#include <gtest/gtest.h>

#include <vector>

#include "core/GameManager.h"
#include "core/ObjectPooler.h"
#include "core/PlayerManager.h"
#include "engine/scenes/Runtime.h"

namespace Zarnet {
namespace {

// Reads the static accessors in every frame of its scene.
struct Reader : zn::Component {
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  ObjectPooler* pool = nullptr;
  void OnFrame() override {
    gm = GameManager::instance;
    pm = PlayerManager::inst;
    pool = ObjectPooler::instance;
  }
};

struct Managed {
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  ObjectPooler* pool = nullptr;
  Reader* reader = nullptr;
  std::unique_ptr<zn::Runtime> rt;
  explicit Managed(const char* name) {
    zn::RuntimeDef def;
    def.audio = zn::RuntimeDef::Audio::None;
    def.renderer = def.animation = def.physics = false;
    rt = std::make_unique<zn::Runtime>(def);
    rt->LoadScene(name, [this](zn::Scene& s) {
      zn::GameObject* o = s.CreateObject("GameManager");
      gm = o->AddComponent<GameManager>();
      pm = o->AddComponent<PlayerManager>();
      pool = o->AddComponent<ObjectPooler>();
      reader = s.CreateObject("reader")->AddComponent<Reader>();
    });
  }
};

TEST(SceneManagers, TwoScenesAliveAtOnceEachReachOnlyTheirOwn) {
  Managed a("a");
  Managed b("b");  // made last: without per-scene lookup its managers would win everywhere
  ASSERT_NE(a.gm, b.gm);
  for (Managed* m : {&a, &b}) {
    zn::Scene& s = m->rt->scene();
    EXPECT_EQ(s.Service<GameManager>(), m->gm) << s.name();
    EXPECT_EQ(s.Service<PlayerManager>(), m->pm) << s.name();
    EXPECT_EQ(s.Service<ObjectPooler>(), m->pool) << s.name();
  }
  for (int round = 0; round < 2; ++round)
    for (Managed* m : {&a, &b}) {
      m->rt->RunFrame();
      EXPECT_EQ(m->reader->gm, m->gm) << m->rt->scene().name() << " round " << round;
      EXPECT_EQ(m->reader->pm, m->pm) << m->rt->scene().name();
      EXPECT_EQ(m->reader->pool, m->pool) << m->rt->scene().name();
    }
  // A manager removed from one scene clears only that scene's registration.
  a.rt->scene().Remove(&a.gm->gameObject());
  a.rt->RunFrame();  // removed at the end of this frame
  a.rt->RunFrame();
  EXPECT_EQ(a.rt->scene().Service<GameManager>(), nullptr);
  EXPECT_EQ(a.reader->gm, nullptr) << "the removed manager is not found, nor the other scene's";
  EXPECT_EQ(b.rt->scene().Service<GameManager>(), b.gm);
  b.rt->RunFrame();
  EXPECT_EQ(b.reader->gm, b.gm);
}

TEST(SceneManagers, TheAccessorFollowsTheSceneThatIsLeft) {
  auto a = std::make_unique<Managed>("a");
  GameManager* gmA = a->gm;
  {
    Managed b("b");
    EXPECT_EQ(static_cast<GameManager*>(GameManager::instance), b.gm) << "the last one made";
  }
  EXPECT_EQ(static_cast<GameManager*>(GameManager::instance), gmA) << "b is gone: a is what is left";
  a.reset();
  EXPECT_EQ(static_cast<GameManager*>(GameManager::instance), nullptr);
}

}  // namespace
}  // namespace Zarnet
