// Fifty cars of every kind driving on a street floor: each car's VehicleControl, its four
// wheel colliders and the car-physics package's controller (aids on), stepped at 0.02 s.
// Prints the time of one physics step and the heap allocations per step.
#include <cmath>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/packages/CarPhysicsController.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarAssembly.h"
#include "vehicles/CarSpec.h"
#include "vehicles/VehicleControl.h"

namespace {

using namespace zn;
using namespace Zarnet;

constexpr int kCars = 50;

}  // namespace

int main(int argc, char** argv) {
  bench::BenchArgs args = bench::ParseBenchArgs(argc, argv);
  auto rt = bench::PhysicsRuntime(7);
  Scene& scene = rt->scene();
  GameObject* floor = scene.CreateObject("Ground");
  floor->SetTag("street");
  floor->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>(Vec3(2000.0f, 1.0f, 2000.0f));

  std::vector<CarSpec> specs;
  for (const std::string& kind : CarKinds()) specs.push_back(LoadCarSpec(CarDataDir(), kind));
  std::vector<AIVehicle*> drivers;
  for (int i = 0; i < kCars; ++i) {
    const CarSpec& spec = specs[static_cast<size_t>(i) % specs.size()];
    // Rows 60 m apart: each car drives its own circle and none meet.
    Vec3 at(-270.0f + static_cast<float>(i % 10) * 60.0f, CarRestHeight(spec) + 0.02f,
            -120.0f + static_cast<float>(i / 10) * 60.0f);
    GameObject* car = BuildCar(scene, spec, at);
    car->GetComponent<CarPhysicsController>()->SetDrivingAids(true);
    auto* ai = car->GetComponent<AIVehicle>();
    ai->vehicleStatus = VehicleStatus::AI;
    drivers.push_back(ai);
  }
  FrameLoop& loop = rt->loop();
  auto drive = [&](int step) {
    for (size_t i = 0; i < drivers.size(); ++i) {
      AIVehicle* ai = drivers[i];
      // Throttle, a slow weave and now and then a hard stop: gears, brakes and aids all work.
      int phase = (step / 150 + static_cast<int>(i)) % 6;
      ai->AIAccel = phase == 5 ? -1.0f : 0.8f;
      ai->AISteer = 0.35f * std::sin(static_cast<float>(step) * 0.01f + static_cast<float>(i));
      ai->AIBrake = phase == 4 && step % 150 > 120;
    }
  };
  for (int s = 0; s < 200; ++s) {
    drive(s);
    loop.RunFrame();
  }
  const int steps = args.quick ? 50 : 1500;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(steps));  // the timing list must not count as the cars' allocations
  uint64_t allocs = 0;
  for (int s = 0; s < steps; ++s) {
    drive(200 + s);
    uint64_t a0 = AllocCounter::Count();
    double t0 = bench::Now();
    loop.RunFrame();
    ms.push_back((bench::Now() - t0) * 1000.0);
    allocs += AllocCounter::Count() - a0;
  }
  float top = 0.0f;
  for (AIVehicle* ai : drivers) top = std::max(top, ai->vehicleSpeed);
  bench::Report("cars_50_step_ms", bench::Median(ms), "ms");
  bench::Report("cars_50_step_p99_ms", bench::PercentileOf(ms, 0.99), "ms");
  bench::Report("cars_allocs_per_step", static_cast<double>(allocs) / steps, "allocs");
  bench::Report("cars_top_speed", top, "speed units");
  return 0;
}
