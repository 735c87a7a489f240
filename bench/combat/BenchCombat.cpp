// bench_combat: the minigun firing without pause into a crowd of 50 standing characters,
// headless. Figures: milliseconds of shooting + hit routing + effect spawning per frame (p50
// over all frames, and over the frames with a shot), the whole frame (physics and particles),
// and heap allocations per frame over the whole frame loop once the fight is under way.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchUtil.h"
#include "character/StatesManager.h"
#include "content/CityEffects.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "core/ObjectPooler.h"
#include "engine/core/AllocCounter.h"
#include "engine/scenes/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/Armoury.h"
#include "weapons/DataDir.h"

using namespace Zarnet;

int main(int argc, char** argv) {
  const zn::bench::BenchArgs args = zn::bench::ParseBenchArgs(argc, argv);
  WeaponTable table = LoadWeaponTable(DataDir());
  if (!table.ok()) {
    std::fprintf(stderr, "bench_combat: %s\n", table.error.c_str());
    return 1;
  }
  auto armoury = MakeArmoury(table, nullptr);

  // The run: headless, one 0.02 s physics step a frame, nothing drawn or heard.
  zn::RuntimeDef def;
  def.frameSeconds = 1.0 / 50.0;
  def.seed = 7;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = zn::RuntimeDef::Audio::None;
  zn::Runtime rt(def);
  StatesManager* shooter = nullptr;
  std::vector<StatesManager*> crowd;
  rt.LoadScene("combat", [&](zn::Scene& scene) {
    scene.BeginBatch();
    zn::GameObject* ground = scene.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<zn::BoxCollider>(zn::Vec3(200, 1, 200));
    zn::GameObject* mgr = scene.CreateObject("GameManager");
    mgr->AddComponent<GameManager>();
    auto* pool = mgr->AddComponent<ObjectPooler>();
    pool->pools = zn::content::RegisterEffectTemplates(scene);
    pool->poolTransform = scene.CreateObject("Pooled", &mgr->transform());

    zn::GameObject* p = scene.CreateObject("player");
    p->SetTag("GG");
    p->SetLayer(kPlayerLayer);
    p->AddComponent<zn::Rigidbody>()->SetMass(70);
    p->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
    shooter = p->AddComponent<StatesManager>();
    shooter->r_manager = armoury;
    shooter->startWeaponID = 20;

    for (int i = 0; i < 50; ++i) {
      zn::GameObject* o = scene.CreateObject("dummy");
      o->SetLayer(kNpcLayer);
      // Five rows of ten, 12–24 m ahead.
      o->transform().SetPosition({-9.0f + 2.0f * static_cast<float>(i % 10), 0.0f, 12.0f + 3.0f * static_cast<float>(i / 10)});
      o->AddComponent<zn::Rigidbody>()->SetMass(70);
      o->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
      auto* sm = o->AddComponent<StatesManager>();
      sm->isAI = true;
      crowd.push_back(sm);
    }
    scene.EndBatch();
  });
  zn::Scene& scene = rt.scene();
  shooter->Init();
  for (StatesManager* c : crowd) {
    c->maxHealth = 1 << 30;  // nobody falls: the crowd stays a crowd
    c->Init();
  }
  shooter->curWeapon.curAmmo = shooter->curWeapon.magazineAmmo = 1 << 30;
  for (int i = 0; i < 20; ++i) rt.RunFrame();

  const int frames = args.quick ? 30 : 3000;
  const int warmup = args.quick ? 5 : 150;
  std::vector<double> ms, shotMs, frameMs;
  ms.reserve(static_cast<size_t>(frames));
  frameMs.reserve(static_cast<size_t>(frames));
  shotMs.reserve(static_cast<size_t>(frames));
  uint64_t allocsBefore = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    if (f == warmup) allocsBefore = zn::AllocCounter::Count();
    // Sweep the aim across the rows, every frame a shot request at the frame's real time.
    const float a = 0.7f * std::sin(static_cast<float>(f) * 0.05f);
    shooter->inp.aimPosition = zn::Vec3(18.0f * a, 1.2f, 18.0f);
    shooter->inp.targetSpread = 1.0f;
    const float now = static_cast<float>(scene.time().realtimeSinceStartup);
    const double t0 = zn::bench::Now();
    const bool shot = shooter->ShootWeapon(now);
    const double t1 = zn::bench::Now();
    if (f >= warmup) {
      ms.push_back((t1 - t0) * 1000.0);
      if (shot) shotMs.push_back((t1 - t0) * 1000.0);
    }
    const uint64_t a0 = zn::AllocCounter::Count();
    const double f0 = zn::bench::Now();
    rt.RunFrame();
    if (f >= warmup) frameMs.push_back((zn::bench::Now() - f0) * 1000.0);
    if (std::getenv("ZN_BENCH_TRACE") && zn::AllocCounter::Count() != a0)
      std::fprintf(stderr, "frame %d: %llu allocs\n", f, static_cast<unsigned long long>(zn::AllocCounter::Count() - a0));
  }
  const double allocs = static_cast<double>(zn::AllocCounter::Count() - allocsBefore) / frames;
  zn::bench::Report("combat_minigun_ms_p50", zn::bench::Median(ms), "ms");
  zn::bench::Report("combat_minigun_ms_p99", zn::bench::PercentileOf(ms, 0.99), "ms");
  zn::bench::Report("combat_minigun_shot_ms_p50", zn::bench::Median(shotMs), "ms");
  // The rest of the frame: physics of the 51 bodies and the effects' particles.
  zn::bench::Report("combat_frame_ms_p50", zn::bench::Median(frameMs), "ms");
  zn::bench::Report("combat_allocs_per_frame", allocs, "allocs");
  return 0;
}
