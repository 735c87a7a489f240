// Water drowns the player who stands deeper than waist-deep in it.
#include "engine/physics/BoxCollider.h"
#include "tests/game/GameFixture.h"
#include "vehicles/Water.h"

namespace Zarnet::testing {
namespace {

/// A pool over the player's spawn whose surface is `surface` metres above the ground.
zn::GameObject* Pool(GameStage& st, float surface) {
  zn::GameObject* o = st.scene.CreateObject("pool");
  o->transform().SetPosition({0, surface, 0});
  auto* box = o->AddComponent<zn::BoxCollider>(zn::Vec3(20, surface + 2, 20));
  box->SetCenter({0, -(surface + 2) * 0.5f, 0});
  box->SetTrigger(true);
  o->AddComponent<Water>();
  return o;
}

TEST(Water, WaistDeepSurvivesDeeperDrowns) {
  struct Case {
    float surface;  // above the ground the player stands on
    bool dies;
  };
  for (Case c : {Case{1.4f, false}, Case{1.7f, true}, Case{6.0f, true}}) {
    SCOPED_TRACE(c.surface);
    GameStage st;
    st.player->transform().SetPosition({0, 0.0f, 0});
    st.Frames(30);  // standing still on the ground
    ASSERT_NEAR(st.player->transform().position().y, 0.0f, 0.05f);
    const int before = st.player->curHealth;
    Pool(st, c.surface);
    st.Frames(3);
    EXPECT_EQ(st.player->states.isDead, c.dies);
    if (!c.dies) {
      EXPECT_EQ(st.player->curHealth, before);
    }
  }
}

}  // namespace
}  // namespace Zarnet::testing
