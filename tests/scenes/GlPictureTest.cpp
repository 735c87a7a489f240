// The same scene drawn through different GL paths gives the same picture within a few levels:
// OpenGL 3.3 core against OpenGL ES 3.0 offscreen (the phone's renderer), and a real window
// (run under Xvfb by ./test) against offscreen. The paths rasterise edges a little apart, so
// pictures are compared with a tolerance, never bit for bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "content/CityGame.h"
#include "content/GameScenes.h"
#include "demos/RenderTestScene.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"

namespace zn {
namespace {

struct Shot {
  Image picture;
  bool gles = false;
  Platform::Mode mode = Platform::Mode::Headless;
  uint64_t stateHash = 0;
};

Shot Take(RuntimeDef def, const std::string& name, const SceneBuilder& build, int frames) {
  def.audio = RuntimeDef::Audio::None;
  def.realClockInWindow = false;  // the same frames on every path
  Runtime rt(def);
  rt.LoadScene(name, build);
  Shot s;
  s.mode = rt.platform().mode();
  s.gles = rt.platform().gles();
  for (int i = 0; i < frames; ++i) rt.RunFrame();
  EXPECT_TRUE(rt.renderer() && rt.renderer()->ReadPixels(s.picture)) << name;
  s.stateHash = rt.scene().StateHash();
  return s;
}

// Largest difference of one channel between two pictures of the same size.
int MaxChannelDifference(const Image& a, const Image& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.rgba.size() != b.rgba.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  return worst;
}

size_t DistinctColours(const Image& img) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
  return colours.size();
}

void KeepOnFailure(const Shot& a, const Shot& b, const std::string& name) {
  if (!::testing::Test::HasFailure()) return;
  const auto dir = std::filesystem::temp_directory_path();
  WritePng(a.picture, (dir / (name + "-a.png")).string());
  WritePng(b.picture, (dir / (name + "-b.png")).string());
  ADD_FAILURE() << "pictures kept in " << dir / (name + "-{a,b}.png");
}

void BuildTown(Scene& s) {
  content::CityGameOptions options;
  content::CityParams town;
  town.boundsMin = {-300.0f, -250.0f};
  town.boundsMax = {300.0f, 250.0f};
  options.town = town;
  content::BuildCityGame(s, options);
}

TEST(GlPaths, CoreAndEsDrawTheSamePictures) {
  struct Case {
    const char* name;
    SceneBuilder build;
    int frames;
  };
  const Case cases[] = {{"render", content::BuildRenderTestScene, 5}, {"town", BuildTown, 30}};
  for (const Case& c : cases) {
    RuntimeDef def;
    def.output = RuntimeDef::Output::Offscreen;
    def.width = 320;
    def.height = 180;
    def.gl = GlFlavour::Core;
    const Shot core = Take(def, c.name, c.build, c.frames);
    def.gl = GlFlavour::Es;
    const Shot es = Take(def, c.name, c.build, c.frames);
    ASSERT_EQ(core.mode, Platform::Mode::Offscreen) << c.name;
    ASSERT_EQ(es.mode, Platform::Mode::Offscreen) << c.name;
    EXPECT_FALSE(core.gles) << c.name;
    EXPECT_TRUE(es.gles) << c.name;
    EXPECT_EQ(core.stateHash, es.stateHash) << c.name << ": drawing never changes the game";
    EXPECT_GT(DistinctColours(core.picture), 50u) << c.name << ": a real picture, not a cleared screen";
    const int diff = MaxChannelDifference(core.picture, es.picture);
    std::printf("%s: core and ES differ by at most %d levels per channel\n", c.name, diff);
    EXPECT_LE(diff, 3) << c.name;
    KeepOnFailure(core, es, std::string("zn-gl-") + c.name);
  }
}

// Needs a display: ./test runs this under xvfb-run; elsewhere it is skipped.
TEST(GlPaths, TheCityInAWindowMatchesTheOffscreenPicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test runs this under xvfb-run)";
  const auto dir = std::filesystem::temp_directory_path() / ("zn-window-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  RuntimeDef def;
  def.width = 480;
  def.height = 270;
  def.useStore = true;
  def.prefsPath = (dir / "prefs.sqlite").string();  // the second run reuses the first's nav cache
  def.output = RuntimeDef::Output::Window;
  const SceneBuilder& city = content::GameScenes().At(0)->build;
  // Each run starts from a fresh profile (the first one saves when it ends); the navigation
  // cache beside it is kept.
  auto freshProfile = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      std::filesystem::remove(dir / (std::string("prefs.sqlite") + suffix));
  };
  freshProfile();
  const Shot window = Take(def, "city", city, 120);
  freshProfile();
  def.output = RuntimeDef::Output::Offscreen;
  const Shot offscreen = Take(def, "city", city, 120);
  ASSERT_EQ(window.mode, Platform::Mode::Window);
  ASSERT_EQ(offscreen.mode, Platform::Mode::Offscreen);
  EXPECT_EQ(window.stateHash, offscreen.stateHash);
  EXPECT_GT(DistinctColours(window.picture), 50u);
  const int diff = MaxChannelDifference(window.picture, offscreen.picture);
  std::printf("city: window and offscreen differ by at most %d levels per channel\n", diff);
  EXPECT_LE(diff, 3);
  KeepOnFailure(window, offscreen, "zn-window-city");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zn
