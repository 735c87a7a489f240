#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// PlayerManager.Init spawns the selected car on respOurCar[0] and every free car (lock with
// price 0), ordered by car id, on respOurCar[1], [2], ...
TEST(PlayerCars, SelectedCarAndFreeCarsByIdOnTheirSpots) {
  GameStage st([](zn::PrefsStore& p) { p.SetInt("Car", 2); });
  std::vector<std::string> spawned;
  st.scene.BeginBatch();
  for (const char* name : {"Sedan", "FreeB", "Priced", "FreeA", "NoLock"})
    st.scene.templates().Register(name, [](zn::GameObject&) {});
  st.pm->ourCar = {"Sedan", "FreeB", "Priced", "FreeA", "NoLock"};
  st.pm->ourCarLock = {{0, 500}, {7, 0}, {2, 900}, {3, 0}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    zn::GameObject* o = st.scene.CreateObject("resp" + std::to_string(i));
    o->transform().SetPosition(zn::Vec3(10.0f * static_cast<float>(i), 0.0f, 30.0f));
    st.pm->respOurCar.push_back(o);
  }
  st.pm->onCarSpawned = [&](zn::GameObject& car) { spawned.push_back(car.name()); };
  st.scene.EndBatch();
  st.Frames(2);
  // Free cars first (FreeA id 3, FreeB id 7), then the stored choice 2 = "Priced".
  EXPECT_EQ(spawned, (std::vector<std::string>{"FreeA", "FreeB", "Priced"}));
  auto at = [&](const char* name) { return st.scene.Find(name)->transform().position(); };
  EXPECT_EQ(at("Priced"), zn::Vec3(0, 0, 30));
  EXPECT_EQ(at("FreeA"), zn::Vec3(10, 0, 30));
  EXPECT_EQ(at("FreeB"), zn::Vec3(20, 0, 30));
  EXPECT_EQ(st.scene.Find("NoLock"), nullptr) << "a template without a lock is never free";
}

}  // namespace
}  // namespace Zarnet
