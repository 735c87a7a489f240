#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/ZombieTemplates.h"
#include "core/GameManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "world/DayNight.h"
#include "world/MeatPosition.h"
#include "world/ShitInAir.h"
#include "world/WorldProps.h"

namespace Zarnet {
namespace {

struct Stage {
  zn::Scene scene{"world", 3};
  zn::FrameLoop loop;
  explicit Stage(double frameSeconds = 0.02) : loop(frameSeconds) { loop.SetScene(&scene); }
  void RunUntil(double t) {
    while (scene.time().time + 1e-9 < t) loop.RunFrame();
  }
};

// The described curve: hour h from the seconds since the start, and the sun in the morning.
float HourAt(double t, float startHour) {
  return static_cast<float>(std::fmod(t / 0.625 + startHour * 60.0, 1440.0) / 60.0);
}

struct Sky {
  zn::Light* sun;
  zn::Light* lamp;
  zn::LensFlare* flare;
  DayNight* dn;
};
Sky MakeSky(Stage& st, float startHour) {
  Sky s{};
  zn::GameObject* o = st.scene.CreateObject("sun");
  s.sun = o->AddComponent<zn::Light>();
  s.sun->intensity = 1.05f;
  s.flare = o->AddComponent<zn::LensFlare>();
  s.lamp = st.scene.CreateObject("lamp")->AddComponent<zn::Light>();
  s.lamp->intensity = 0.9f;
  s.dn = st.scene.CreateObject("daynight")->AddComponent<DayNight>();
  s.dn->startHour = startHour;
  s.dn->lightSun = {s.sun, s.lamp};
  s.dn->flare = s.flare;
  return s;
}

// Started at hour 6 with the defaults: the sun is at full strength 150 s after the start and
// begins to set 375 s after the start; on the way the sky and flare follow it, and the other
// lights take the sun's intensity while it is weak.
TEST(DayNight, SunRisesByTenAndSetsFromFour) {
  Stage st(0.05);
  Sky s = MakeSky(st, 6.0f);
  st.RunUntil(18.75);  // hour 6.5: s = 0.125
  EXPECT_NEAR(s.dn->hour(), 6.5f, 0.01f);
  EXPECT_NEAR(s.sun->intensity, 0.2f + 0.8f * 0.125f, 0.01f);
  EXPECT_NEAR(s.lamp->intensity, s.sun->intensity, 1e-6f) << "weak sun: the lamps follow it";
  st.RunUntil(75.0);  // hour 8: halfway
  EXPECT_NEAR(s.sun->intensity, 0.6f, 0.01f);
  EXPECT_NEAR(s.dn->exposure(), 0.3f, 0.01f);
  EXPECT_NEAR(s.flare->brightness, 0.5f, 0.01f);
  st.RunUntil(149.95);
  EXPECT_NEAR(s.sun->intensity, 1.0f, 0.002f) << "full strength at 150 s";
  st.RunUntil(374.9);
  EXPECT_NEAR(s.sun->intensity, 1.0f, 0.002f) << "held through the day";
  st.RunUntil(380.0);
  float s16 = (HourAt(380.0, 6.0f) - 16.0f) * 0.25f;
  EXPECT_NEAR(s.sun->intensity, 1.0f - 0.8f * s16, 0.005f) << "setting after 375 s";
  EXPECT_LT(s.sun->intensity, 0.99f);
}

// A game started at hour 2 keeps the lighting it was built with until hour 6 (150 s).
TEST(DayNight, NightBeforeSixKeepsTheBuiltLighting) {
  Stage st(0.05);
  Sky s = MakeSky(st, 2.0f);
  st.RunUntil(149.0);
  EXPECT_FLOAT_EQ(s.sun->intensity, 1.05f);
  EXPECT_FLOAT_EQ(s.lamp->intensity, 0.9f);
  st.RunUntil(160.0);
  float sm = (HourAt(160.0, 2.0f) - 6.0f) * 0.25f;
  EXPECT_NEAR(s.sun->intensity, 0.2f + 0.8f * sm, 0.005f);
}

// One flying object: it takes off once the first wait runs out; each time the timer runs out
// while it flies the timer starts again at 10 s; after it lands it takes off again the first
// time the timer runs out.
TEST(ShitInAir, FlyingObjectTimers) {
  Stage st(0.1);
  zn::GameObject* host = st.scene.CreateObject("sky");
  auto* sky = host->AddComponent<ShitInAir>();
  for (int k = 0; k < 5; ++k) {  // five points on a 100 m circle: flights of 118 m or 190 m
    float a = static_cast<float>(k) * 72.0f * zn::kDeg2Rad;
    zn::GameObject* p = st.scene.CreateObject("point", &host->transform());
    p->transform().SetPosition({100 * std::sin(a), 60, 100 * std::cos(a)});
    sky->points.emplace_back(p);
  }
  zn::GameObject* bird = st.scene.CreateObject("bird");
  bird->SetActive(false);
  sky->objs.push_back({bird, zn::Vec3(0.0f), 0.05f, true, false});  // 5 m/s
  st.loop.RunFrame();
  float firstWait = sky->timer;
  EXPECT_GE(firstWait, 0.0f);
  EXPECT_LT(firstWait, 10.0f);
  int takeOffs = 0, restarts = 0, landings = 0;
  bool wasFlying = false;
  for (int f = 0; f < 1200; ++f) {  // two minutes
    float before = sky->timer;
    st.loop.RunFrame();
    bool flying = sky->objs[0].flying;
    if (flying && !wasFlying) {
      ++takeOffs;
      EXPECT_LE(before, 0.0f) << "takes off only when the timer has run out";
      EXPECT_TRUE(bird->activeSelf());
    }
    if (!flying && wasFlying) {
      ++landings;
      EXPECT_FALSE(bird->activeSelf()) << "gone on arrival";
    }
    if (before <= 0.0f && wasFlying) {
      EXPECT_FLOAT_EQ(sky->timer, 10.0f) << "a flying pick restarts the wait";
      ++restarts;
    }
    if (before <= 0.0f && !wasFlying) {
      EXPECT_TRUE(flying) << "a landed one takes off at once";
    }
    wasFlying = flying;
  }
  EXPECT_GE(takeOffs, 2);
  EXPECT_GE(landings, 1);
  EXPECT_GE(restarts, 1);
}

// A body driven into a boundary wall's trigger is held at the map's edge.
TEST(MapBlock, HoldsWhatDrivesIntoTheWallAtTheEdge) {
  struct Row {
    bool x;
    zn::Vec3 wall, start, velocity;
    float limit;
  };
  const Row rows[] = {{true, {-2000, 0, 0}, {-1990, 0, 0}, {-15, 0, 0}, -2000},
                      {true, {1500, 0, 0}, {1490, 0, 0}, {15, 0, 0}, 1500},
                      {false, {0, 0, 650}, {0, 0, 640}, {0, 0, 15}, 650},
                      {false, {0, 0, -1500}, {0, 0, -1490}, {0, 0, -15}, -1500}};
  for (const Row& r : rows) {
    Stage st;
    zn::PhysicsWorld world(st.scene);
    world.SetGravity(zn::Vec3(0.0f));
    zn::GameObject* w = st.scene.CreateObject("wall");
    w->transform().SetPosition(r.wall);
    w->AddComponent<zn::BoxCollider>(r.x ? zn::Vec3(12, 10, 50) : zn::Vec3(50, 10, 12))->SetTrigger(true);
    w->AddComponent<MapBlock>()->X = r.x;
    zn::GameObject* car = st.scene.CreateObject("car");
    car->transform().SetPosition(r.start);
    car->AddComponent<zn::BoxCollider>(zn::Vec3(2, 1.4f, 4));
    auto* rb = car->AddComponent<zn::Rigidbody>();
    int axis = r.x ? 0 : 2;
    float sign = r.velocity[axis] < 0 ? -1.0f : 1.0f;
    float furthest = r.start[axis];
    for (int f = 0; f < 150; ++f) {
      rb->SetVelocity(r.velocity);
      st.loop.RunFrame();
      float p = car->transform().position()[axis];
      furthest = sign < 0 ? std::min(furthest, p) : std::max(furthest, p);
    }
    EXPECT_NEAR(furthest, r.limit, 1e-3f) << "wall at " << r.limit;
  }
}

// A heap of rubbish made 3 m up settles half a metre above the ground under it (a kerb of
// 0.15 m included) and never collides: its bags' mesh colliders are off from creation.
TEST(MeshInTrash, RubbishSnapsToTheGroundAndNeverCollides) {
  for (float ground : {0.0f, 0.15f}) {
    Stage st;
    zn::PhysicsWorld world(st.scene);
    zn::GameObject* g = st.scene.CreateObject("ground");
    g->transform().SetPosition({0, ground - 0.5f, 0});
    g->AddComponent<zn::BoxCollider>(zn::Vec3(20, 1, 20));
    zn::GameObject* heap = st.scene.CreateObject("heap");
    heap->transform().SetPosition({1, 3, 2});
    zn::GameObject* bag = st.scene.CreateObject("bag", &heap->transform());
    auto* mesh = bag->AddComponent<zn::MeshCollider>(
        std::vector<zn::Vec3>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
    heap->AddComponent<MeshInTrash>();
    heap->AddComponent<Check>();
    EXPECT_FALSE(mesh->enabled());
    st.loop.RunFrame();
    st.loop.RunFrame();
    zn::Vec3 p = heap->transform().position();
    EXPECT_NEAR(p.y, ground + 0.5f, 1e-4f) << "ground at " << ground;
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    zn::RaycastHit hit;
    ASSERT_TRUE(world.Raycast({1, 5, 2}, {0, -1, 0}, 10.0f, hit, zn::kAllLayers, zn::QueryTriggers::Ignore));
    EXPECT_EQ(&hit.collider->gameObject(), g) << "the ray passes through the bag";
  }
}

// Near the player a prop follows the ground under it at once; far away it catches up within
// one cycle of the far probe (the ground under them sinks by 1 m after they settled).
TEST(Check, FarPropsProbeTheGroundLessOftenButStillFollowIt) {
  Stage st;
  zn::PhysicsWorld world(st.scene);
  zn::GameObject* player = st.scene.CreateObject("player");
  st.scene.CreateObject("GameManager")->AddComponent<GameManager>()->player = player;
  struct Prop {
    float x;
    bool near;
    zn::GameObject *ground = nullptr, *heap = nullptr;
  };
  Prop props[] = {{10.0f, true}, {Check::kNearProbe + 20.0f, false}, {400.0f, false}};
  for (Prop& p : props) {
    p.ground = st.scene.CreateObject("ground");
    p.ground->transform().SetPosition({p.x, -0.5f, 0});
    p.ground->AddComponent<zn::BoxCollider>(zn::Vec3(4, 1, 4));
    p.heap = st.scene.CreateObject("heap");
    p.heap->transform().SetPosition({p.x, 3, 0});
    p.heap->AddComponent<Check>();
  }
  st.loop.RunFrame();
  st.loop.RunFrame();
  for (Prop& p : props) {
    EXPECT_NEAR(p.heap->transform().position().y, 0.5f, 1e-4f) << "at " << p.x;
    p.ground->transform().SetPosition({p.x, -1.5f, 0});
  }
  st.loop.RunFrame();
  st.loop.RunFrame();
  for (const Prop& p : props) {
    if (p.near) {
      EXPECT_NEAR(p.heap->transform().position().y, -0.5f, 1e-4f) << "at " << p.x;
    }
  }
  int lateFrames = 0;
  for (int f = 0; f < Check::kFarEvery; ++f) {
    st.loop.RunFrame();
    for (const Prop& p : props)
      if (!p.near && p.heap->transform().position().y > 0.0f) ++lateFrames;
  }
  for (const Prop& p : props) EXPECT_NEAR(p.heap->transform().position().y, -0.5f, 1e-4f) << "at " << p.x;
  EXPECT_GT(lateFrames, 0) << "the far props probed every frame";
}

// Gore: after its pieces flew apart, a reset restores their arrangement exactly.
TEST(MeatPosition, ResetRestoresThePiecesExactly) {
  Stage st;
  zn::PhysicsWorld world(st.scene);
  zn::GameObject* ground = st.scene.CreateObject("ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<zn::BoxCollider>(zn::Vec3(50, 1, 50));
  zn::content::ZombieTemplateNames names = zn::content::RegisterZombieTemplates(st.scene);
  for (const std::string& gore : names.meats) {
    zn::GameObject* g = st.scene.Instantiate(gore, {0, 0, 0});
    ASSERT_NE(g, nullptr);
    auto* mp = g->GetComponent<MeatPosition>();
    ASSERT_NE(mp, nullptr);
    std::vector<zn::Vec3> pos;
    std::vector<zn::Quat> rot;
    for (zn::Transform* c : g->transform().children()) {
      pos.push_back(c->localPosition());
      rot.push_back(c->localRotation());
    }
    ASSERT_GE(pos.size(), 6u);
    mp->Burst(st.scene.random());
    for (int f = 0; f < 40; ++f) st.loop.RunFrame();
    float moved = glm::length(g->transform().GetChild(0)->localPosition() - pos[0]);
    EXPECT_GT(moved, 0.3f) << gore << ": the pieces flew apart";
    mp->ResetMeat();
    for (size_t i = 0; i < pos.size(); ++i) {
      zn::Transform* c = g->transform().GetChild(i);
      EXPECT_EQ(c->localPosition(), pos[i]) << gore << " piece " << i;
      EXPECT_EQ(c->localRotation(), rot[i]) << gore << " piece " << i;
    }
    st.scene.Remove(g);
    st.loop.RunFrame();
  }
}

}  // namespace
}  // namespace Zarnet
