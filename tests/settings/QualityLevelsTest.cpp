// The graphics levels on the city (a small town, offscreen): what each level draws goes the
// way it should, and the default level keeps the city's budgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/CityGame.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"

namespace Zarnet {
namespace {

// The counts start at zero, and zeros are what a run without a renderer returns.
struct Drawn {
  int drawCalls = 0, shadowCasters = 0;
  int64_t triangles = 0;
};

// Runs the same town from the same seed at one level, so differences between the results come from
// the level. The level is not passed to the Runtime: it goes in through the store, as a player's
// choice would.
Drawn DrawTownAt(int level) {
  // The process id and the level together give every run its own directory, so neither parallel
  // test programs nor the four levels share a store.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zarnet-quality-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.sqlite").string();
  {
    // Closed at the end of its block, before the Runtime opens the same file.
    zn::PrefsStore store(prefs);
    store.SetInt("Graph", level);
  }
  zn::RuntimeDef def;
  def.output = zn::RuntimeDef::Output::Offscreen;
  def.width = 640;
  def.height = 360;
  def.seed = 5;
  def.useStore = true;
  def.prefsPath = prefs;
  def.audio = zn::RuntimeDef::Audio::None;
  Drawn d;
  {
    zn::Runtime rt(def);
    rt.LoadScene("city", [](zn::Scene& s) {
      zn::content::CityGameOptions options;
      zn::content::CityParams town;
      // A town of 600 by 500 units, small enough to build four times in one test.
      town.boundsMin = {-300.0f, -250.0f};
      town.boundsMax = {300.0f, 250.0f};
      options.town = town;
      zn::content::BuildCityGame(s, options);
    });
    EXPECT_EQ(rt.status(), zn::Runtime::Status::Ok) << rt.error();
    if (!rt.renderer()) return d;
    for (int i = 0; i < 5; ++i) rt.RunFrame();
    d.drawCalls = rt.renderer()->drawCalls();
    d.triangles = rt.renderer()->triangles();
    d.shadowCasters = rt.renderer()->shadowCasters();
  }
  std::filesystem::remove_all(dir);
  return d;
}

TEST(QualityLevels, EachLevelDrawsMoreThanTheOneBelowAndTheDefaultKeepsTheBudgets) {
  Drawn at[4];
  for (int level = 0; level < 4; ++level) at[level] = DrawTownAt(level);
  EXPECT_EQ(at[0].shadowCasters, 0) << "level 0 has no shadows";
  EXPECT_GT(at[1].shadowCasters, 0) << "characters and props cast at level 1";
  EXPECT_GT(at[2].shadowCasters, at[1].shadowCasters) << "the buildings join at level 2";
  // Equality is allowed here: the top level need not add casters.
  EXPECT_GE(at[3].shadowCasters, at[2].shadowCasters);
  for (int level = 1; level < 4; ++level) {
    EXPECT_GE(at[level].drawCalls, at[level - 1].drawCalls) << level;
    EXPECT_GE(at[level].triangles, at[level - 1].triangles) << level;
  }
  // The loop accepts equal neighbours, so this asks for a real increase somewhere between the
  // lowest and the highest level.
  EXPECT_GT(at[3].triangles, at[0].triangles) << "the richest level sees farther";
  // Level 1 is the one used when nothing is stored.
  EXPECT_LE(at[1].drawCalls, 150);
  EXPECT_LE(at[1].triangles, 150000);
}

}  // namespace
}  // namespace Zarnet
