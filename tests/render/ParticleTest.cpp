// CPU particles: pooled, timed on game time, gravity, colour/size over life, collisions.
#include <gtest/gtest.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace zn {
namespace {

// Drives a particle system frame by frame and checks how many particles live, where they are and
// how they look. Particles come from Emit, which adds a given number at once, or from Play, which
// emits at a rate. Automatic play is off, so each test knows where its particles came from. The
// loop steps 1/60 s, so expected values follow from frame counts. The pool of 50 and the lifetime
// of one second hold unless a test changes them.
class ParticleTest : public ::testing::Test {
 protected:
  Scene scene{"particles", 5};
  FrameLoop loop{1.0 / 60.0};
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    loop.SetScene(&scene);
    GameObject* o = scene.CreateObject("Fx");
    o->transform().SetPosition(Vec3(0, 5, 0));
    ps = o->AddComponent<ParticleSystem>();
    ps->playOnStart = false;
    ps->maxParticles = 50;
    ps->startLifetime = 1.0f;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) loop.RunFrame();
  }
};

TEST_F(ParticleTest, PoolIsFixedAndParticlesDieAfterTheirLifetime) {
  loop.RunFrame();
  ps->Emit(80);
  EXPECT_EQ(ps->particleCount(), 50) << "never more than the pool";
  Run(30);
  EXPECT_EQ(ps->particleCount(), 50);
  // That makes 61 frames since the particles were emitted, one more than a second, so rounding at
  // the boundary can't decide the result.
  Run(31);
  EXPECT_EQ(ps->particleCount(), 0) << "one second of game time later";
}

TEST_F(ParticleTest, PlayingEmitsAtTheRateWithoutAllocatingAndStopStops) {
  ps->emissionRate = 30.0f;
  // Ten seconds outlasts the test, so no particle dies and the count equals the number emitted: 62
  // frames at 30 a second give 31, well below the pool of 50.
  ps->startLifetime = 10.0f;
  ps->loop = true;
  ps->Play();
  Run(2);  // first frames may size pools
  const uint64_t before = AllocCounter::Count();
  Run(60);
  // The difference is taken before the checks, since the test macros may allocate memory
  // themselves.
  const uint64_t allocs = AllocCounter::Count() - before;
  EXPECT_NEAR(ps->particleCount(), 31, 2) << "30 a second";
  // The count means something only when the allocation counter is active.
  if (AllocCounter::Enabled()) {
    EXPECT_EQ(allocs, 0u) << "the pool is reused";
  }
  ps->Stop();
  int n = ps->particleCount();
  Run(30);
  EXPECT_EQ(ps->particleCount(), n) << "stopped: no new particles, live ones stay";
  // With true, Stop also removes the live particles.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, NonLoopingSystemEmitsThroughItsDurationThenStops) {
  ps->loop = false;
  ps->duration = 0.5f;
  ps->emissionRate = 100.0f;
  ps->startLifetime = 10.0f;  // every particle emitted stays countable
  ps->Play();
  Run(15);  // a quarter of a second: still emitting, at 100 a second
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 25, 1);
  Run(15);  // the half second is over (30 frames of 1/60 s)
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 50, 1) << "one cycle's worth, no more";
  const int emitted = ps->particleCount();
  Run(60);
  EXPECT_EQ(ps->particleCount(), emitted) << "nothing emitted after the cycle; live ones stay";
}

TEST_F(ParticleTest, GravityColourAndSizeOverLifetime) {
  ps->startSpeed = 0.0f;
  ps->gravity = Vec3(0, -10, 0);
  ps->startColor = Vec4(1, 0, 0, 1);
  ps->endColor = Vec4(0, 0, 1, 0);
  ps->startSize = 1.0f;
  ps->endSizeScale = 3.0f;
  loop.RunFrame();
  ps->Emit(1);
  Run(30);  // half a second
  const auto& p = ps->particles()[0];
  // Half a second of fall gives 5 − 0.5·10·0.5² = 3.75. The tolerance leaves room for the error of
  // stepping in whole frames.
  EXPECT_NEAR(p.position.y, 5.0f - 0.5f * 10.0f * 0.25f, 0.1f);
  EXPECT_NEAR(p.color.r, 0.5f, 0.03f);
  EXPECT_NEAR(p.color.b, 0.5f, 0.03f);
  // Halfway through life the scale is midway between 1 and 3, so the size is 2.
  EXPECT_NEAR(p.size, 2.0f, 0.05f);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheirObjectAndWorldOnesStayBehind) {
  struct Case {
    ParticleSystem::Space space;
    float worldX;  // where the particle is once its object has moved from x = 3 to x = 20
  };
  // Each case builds its own scene and loop, so nothing carries over from the other.
  for (Case c : {Case{ParticleSystem::Space::Local, 20.0f}, Case{ParticleSystem::Space::World, 3.0f}}) {
    const bool local = c.space == ParticleSystem::Space::Local;
    SCOPED_TRACE(local ? "local" : "world");
    Scene s{"particles", 5};
    FrameLoop l{1.0 / 60.0};
    l.SetScene(&s);
    GameObject* o = s.CreateObject("Fx");
    o->transform().SetPosition(Vec3(3, 5, 0));
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnStart = false;
    p->simulationSpace = c.space;
    p->startSpeed = 0.0f;
    l.RunFrame();
    p->Emit(1);
    // The object moves after the particle is emitted, so the two spaces now give different places
    // for it.
    o->transform().SetPosition(Vec3(20, 5, 0));
    l.RunFrame();
    // Positions are kept in the simulation space.
    const Vec3 stored = p->particles()[0].position;
    const Vec3 world = local ? o->transform().TransformPoint(stored) : stored;
    EXPECT_NEAR(world.x, c.worldX, 1e-3f);
    EXPECT_NEAR(world.y, 5.0f, 1e-3f);
  }
}

TEST_F(ParticleTest, CollisionHookBouncesOffTheGroundAndReportsHits) {
  ps->startSpeed = 0.0f;
  ps->gravity = Vec3(0, -20, 0);
  ps->startLifetime = 5.0f;
  ps->bounce = 0.5f;
  int hits = 0;
  ps->collisionTest = [](Vec3 from, Vec3 to, Vec3& point, Vec3& normal) {
    // A step counts as a hit when it starts on or above the plane and ends below it. Starting
    // exactly at 0 is included, so a particle resting on the ground is still caught.
    if (from.y < 0.0f || to.y >= 0.0f) return false;  // a ground plane at y = 0
    // The fraction of the step at which y reaches 0: from 0.3 to −0.1 gives 0.3 / 0.4 = 0.75. The
    // test above ensures the divisor is positive.
    float t = from.y / (from.y - to.y);
    point = from + (to - from) * t;
    normal = Vec3(0, 1, 0);
    return true;
  };
  ps->onCollision = [&](Vec3 point, Vec3) {
    ++hits;
    EXPECT_NEAR(point.y, 0.0f, 1e-4f);
  };
  loop.RunFrame();
  ps->Emit(3);
  float lowest = 1e9f;
  // A fall of 5 m at 20 m/s² takes about 0.71 s, so two seconds cover the first hit and the
  // bounces after it.
  for (int i = 0; i < 120; ++i) {
    loop.RunFrame();
    for (int k = 0; k < ps->particleCount(); ++k) lowest = std::min(lowest, ps->particles()[k].position.y);
  }
  EXPECT_GE(lowest, 0.0f) << "nothing falls through";
  EXPECT_GE(hits, 3);
  ps->killOnCollision = true;
  ps->Clear();
  ps->Emit(3);
  // One second is longer than the fall but far shorter than the lifetime of 5 s, so an empty pool
  // can't be explained by age.
  Run(60);
  EXPECT_EQ(ps->particleCount(), 0) << "killed on hitting the ground";
}

}  // namespace
}  // namespace zn
