// bench_projectiles: 20 grenades bursting in one frame among 50 zombies and 20 loose bodies,
// headless. Figures: milliseconds of the 20 explosions (effects, damage, pushes) per frame
// (p50), heap allocations during them per frame, and microseconds of one arc prediction.
#include <cstdio>
#include <vector>

#include "bench/BenchUtil.h"
#include "character/StatesManager.h"
#include "content/CityEffects.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "core/ObjectPooler.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scenes/Runtime.h"
#include "population/CreateAI.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletPath.h"

using namespace Zarnet;

// Loads one fixed scene, then repeats the same round: spawn a row of shells from the pool, launch
// them, time only their Explode calls, and run a frame once the clock has stopped. The arc figure
// comes last, from calling Predict in a tight loop on a launcher that is never fired.
int main(int argc, char** argv) {
  const zn::bench::BenchArgs args = zn::bench::ParseBenchArgs(argc, argv);
  const BulletObject* grenade = Bullets().ForWeapon(17);
  // The record's name picks the pool to enlarge and to spawn from, and the record itself is the
  // launcher's bullet, so nothing below can run without it.
  if (!grenade) {
    std::fprintf(stderr, "bench_projectiles: no grenade in the projectile table: %s\n", Bullets().error.c_str());
    return 1;
  }
  zn::RuntimeDef def;
  def.frameSeconds = 1.0 / 50.0;
  def.seed = 7;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = zn::RuntimeDef::Audio::None;
  zn::Runtime rt(def);
  std::vector<StatesManager*> crowd;
  ObjectPooler* pool = nullptr;
  BulletPath* launcher = nullptr;
  // The builder fills crowd, pool and launcher by reference; the code after LoadScene relies on
  // all three.
  rt.LoadScene("blasts", [&](zn::Scene& scene) {
    scene.BeginBatch();
    zn::GameObject* ground = scene.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<zn::BoxCollider>(zn::Vec3(200, 1, 200));
    zn::GameObject* mgr = scene.CreateObject("GameManager");
    mgr->AddComponent<GameManager>();
    pool = mgr->AddComponent<ObjectPooler>();
    pool->pools = zn::content::RegisterEffectTemplates(scene);
    for (Pool& p : pool->pools)
      if (p.tag == grenade->name || p.tag == "Expl") p.exampleSize = 20;  // one frame's worth
    pool->poolTransform = scene.CreateObject("Pooled", &mgr->transform());
    auto* spawner = mgr->AddComponent<CreateAI>();
    spawner->createZombie = false;
    for (int i = 0; i < 50; ++i) {
      zn::GameObject* o = scene.CreateObject("zombie");
      o->SetLayer(kNpcLayer);
      // Ten columns 2 apart and five rows 4 apart: i = 37 gives x = -9 + 14 = 5 and z = 4 * 3 =
      // 12.
      o->transform().SetPosition({-9.0f + 2.0f * static_cast<float>(i % 10), 0.0f, 4.0f * static_cast<float>(i / 10)});
      o->AddComponent<zn::Rigidbody>()->SetMass(70);
      o->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
      auto* sm = o->AddComponent<StatesManager>();
      sm->isAI = true;
      crowd.push_back(sm);
      spawner->zombieList.emplace_back(o);
    }
    for (int i = 0; i < 20; ++i) {
      zn::GameObject* o = scene.CreateObject("limb");
      o->SetLayer(kNpcRagdollLayer);
      // Shares its x with the shell of the same index, which bursts 1 unit away at z = 7.
      o->transform().SetPosition({-9.5f + static_cast<float>(i), 0.3f, 8.0f});
      o->AddComponent<zn::Rigidbody>()->SetMass(5000);  // heavy: the pushes leave them in place
      o->AddComponent<zn::BoxCollider>(zn::Vec3(0.3f));
    }
    zn::GameObject* l = scene.CreateObject("launcher");
    l->transform().SetPosition({0, 1.5f, -5});
    launcher = l->AddComponent<BulletPath>();
    launcher->bullet = grenade;
    scene.EndBatch();
  });
  for (StatesManager* c : crowd) {
    // Set before Init, so that Init already sees the raised limit. 1 << 30 is the largest power of
    // two a 32-bit int can hold.
    c->maxHealth = 1 << 30;  // nobody falls: the crowd stays a crowd
    c->Init();
  }
  for (int i = 0; i < 20; ++i) rt.RunFrame();

  const int frames = args.quick ? 5 : 500, warmup = args.quick ? 2 : 20;
  std::vector<double> ms;
  // The push_back below falls inside the counted span, so without this reserve the vector's own
  // growth would show up as explosion allocations.
  ms.reserve(static_cast<size_t>(frames));
  uint64_t allocs = 0;
  std::vector<Bullet*> shells(20);
  for (int f = 0; f < warmup + frames; ++f) {
    for (int i = 0; i < 20; ++i) {
      zn::GameObject* o = pool->SpawnFromPool(grenade->name, zn::Vec3(-9.5f + static_cast<float>(i), 0.5f, 7.0f), zn::kIdentity);
      // A spawn that yields nothing leaves a null slot, which both the launch and the timed loop
      // skip.
      shells[static_cast<size_t>(i)] = o ? o->GetComponent<Bullet>() : nullptr;
      if (shells[static_cast<size_t>(i)]) shells[static_cast<size_t>(i)]->Fly(o->transform().position(), zn::Vec3(0.0f));
    }
    const uint64_t a0 = zn::AllocCounter::Count();
    const double t0 = zn::bench::Now();
    for (Bullet* b : shells)
      if (b) b->Explode();
    const double t1 = zn::bench::Now();
    // Warm-up rounds explode as well but leave no sample, so a full run makes 520 rounds and keeps
    // 500.
    if (f >= warmup) {
      ms.push_back((t1 - t0) * 1000.0);
      allocs += zn::AllocCounter::Count() - a0;
    }
    // Runs after both readings, so its time and allocations stay out of the figures.
    rt.RunFrame();
  }
  const int predictions = args.quick ? 10 : 20000;
  const double p0 = zn::bench::Now();
  for (int i = 0; i < predictions; ++i) launcher->Predict();
  // Now counts in seconds: 20000 predictions in 0.1 s would give 5 us each.
  const double arcUs = (zn::bench::Now() - p0) * 1e6 / predictions;
  // The allocation figure is still printed without the counter, so this warning tells the reader
  // not to take it as a measurement.
  if (!zn::AllocCounter::Enabled()) std::fprintf(stderr, "bench_projectiles: allocation counting is not linked in\n");
  zn::bench::Report("explosions_20_ms", zn::bench::Median(ms), "ms");
  zn::bench::Report("explosions_allocs", static_cast<double>(allocs) / frames, "allocs");
  zn::bench::Report("arc_predict_us", arcUs, "us");
  return 0;
}
