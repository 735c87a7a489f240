#include "core/Bot.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// The bot on a small square with a few buildings and a navigation mesh built from them: it
// keeps walking (through the same controls a player uses) and never ends up inside a building.
TEST(Bot, WalksPathsAroundBuildingsThroughThePlayersControls) {
  GameStage st;
  zn::Scene& s = st.scene;
  s.BeginBatch();
  // A walled yard 50 m across with four buildings in it: walking straight soon meets a wall.
  const zn::Vec3 blocks[] = {{5, 5, 12}, {-12, 5, 0}, {13, 5, -8}, {-2, 5, -14}};
  for (zn::Vec3 at : blocks) {
    zn::GameObject* b = s.CreateObject("building");
    b->transform().SetPosition(at);
    b->AddComponent<zn::BoxCollider>(zn::Vec3(10, 10, 10));
  }
  for (int side = 0; side < 4; ++side) {
    zn::GameObject* w = s.CreateObject("wall");
    float d = side < 2 ? 25.0f : -25.0f;
    bool alongX = side % 2 == 0;
    w->transform().SetPosition(alongX ? zn::Vec3(0, 5, d) : zn::Vec3(d, 5, 0));
    w->AddComponent<zn::BoxCollider>(alongX ? zn::Vec3(52, 10, 1) : zn::Vec3(1, 10, 52));
  }
  zn::GameObject* navObj = s.CreateObject("Navigation");
  auto* nav = navObj->AddComponent<zn::NavSurface>(8);
  s.EndBatch();
  zn::NavBuildInput input;
  zn::GatherStaticColliders(s, input);
  zn::NavBuildSettings settings;
  ASSERT_TRUE(nav->mesh().Build(input, settings, 2));
  s.BeginBatch();
  auto* bot = s.CreateObject("Bot")->AddComponent<Bot>();
  bot->walkRange = 30.0f;
  s.EndBatch();

  st.Frames(2);
  zn::Vec3 last = st.player->transform().position();
  float walked = 0;
  int stillFrames = 0, inside = 0, pushingIntoWalls = 0, published = 0;
  for (int f = 0; f < 50 * 30; ++f) {  // 30 s
    st.Frames(1);
    zn::Vec3 p = st.player->transform().position();
    float step = glm::length(zn::Vec2(p.x - last.x, p.z - last.z));
    walked += step;
    stillFrames = step < 0.001f ? stillFrames + 1 : 0;
    EXPECT_LT(stillFrames, 50 * 6) << "stood still for 6 s at frame " << f;
    for (zn::Vec3 b : blocks)
      if (std::fabs(p.x - b.x) < 4.8f && std::fabs(p.z - b.z) < 4.8f) ++inside;
    float stick = std::fabs(st.controls().GetAxis("Vertical")) + std::fabs(st.controls().GetAxis("Horizontal"));
    if (stick > 0) ++published;
    if (stick > 0.5f && step < 0.5f * 0.02f) ++pushingIntoWalls;
    last = p;
  }
  EXPECT_GT(walked, 50.0f) << "mostly on the move at 2–6 m/s";
  EXPECT_EQ(inside, 0);
  EXPECT_GT(published, 50 * 15) << "published on the on-screen names";
  EXPECT_LT(pushingIntoWalls, 50 * 30 / 20) << "paths lead round the buildings, not into them";
}

}  // namespace
}  // namespace Zarnet

namespace Zarnet {
namespace {

// Walls the navigation mesh does not know (as a parked car or a prop would be) block the
// bot's paths. Blocked, it picks another way and the view turns to where it walks: while it
// walks, the view looks along its way (within 60°) nearly all the time, and it seldom stands
// facing a wall at arm's length.
TEST(Bot, WhenBlockedLooksWhereItWalksNotAtTheWall) {
  GameStage st;
  zn::Scene& s = st.scene;
  s.BeginBatch();
  zn::GameObject* navObj = s.CreateObject("Navigation");
  auto* nav = navObj->AddComponent<zn::NavSurface>(8);
  s.EndBatch();
  zn::NavBuildInput input;
  zn::GatherStaticColliders(s, input);  // the bare ground
  ASSERT_TRUE(nav->mesh().Build(input, zn::NavBuildSettings{}, 2));
  s.BeginBatch();
  const zn::Vec3 p0 = st.spawn->transform().position();
  struct W {
    zn::Vec3 at, size;
  };
  for (W w : {W{{0, 2, 4}, {14, 4, 0.4f}}, W{{0, 2, -4}, {14, 4, 0.4f}}, W{{-5, 2, 0}, {0.4f, 4, 6}}}) {
    zn::GameObject* o = s.CreateObject("wall");
    o->transform().SetPosition(p0 + w.at);
    o->AddComponent<zn::BoxCollider>(w.size);
  }
  auto* bot = s.CreateObject("Bot")->AddComponent<Bot>();
  bot->walkRange = 25.0f;
  s.EndBatch();

  st.Frames(2);
  int walking = 0, lookingAway = 0, staring = 0;
  for (int f = 0; f < 50 * 40; ++f) {  // 40 s
    st.Frames(1);
    zn::Vec3 v = st.player->rigid->velocity();
    v.y = 0;
    zn::Vec3 fwd = st.cam->transform().forward();
    fwd.y = 0;
    fwd = zn::SafeNormalize(fwd);
    if (glm::length(v) > 1.0f) {
      ++walking;
      if (glm::dot(fwd, v / glm::length(v)) < std::cos(60.0f * zn::kDeg2Rad)) ++lookingAway;
    }
    zn::RaycastHit hit;
    zn::Vec3 head = st.player->transform().position() + zn::Vec3(0, 1.6f, 0);
    if (glm::length(v) < 0.5f && st.physics->Raycast(head, fwd, 1.2f, hit, zn::LayerMask(1))) ++staring;
  }
  ASSERT_GT(walking, 50 * 10) << "mostly on the move";
  EXPECT_LT(lookingAway, walking / 10) << "of " << walking << " walking frames";
  EXPECT_LT(staring, 50 * 3) << "frames standing at a wall, looking at it";
}

}  // namespace
}  // namespace Zarnet
