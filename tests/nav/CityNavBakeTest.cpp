// Where the city's navigation mesh comes from: the content build's bake when it was made from
// this very city, else the profile's bake, else a build. A bad bake costs one log line and
// never the navigation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/city/CityGenerator.h"
#include "content/city/CityNav.h"
#include "content/city/CityNavBakes.h"
#include "content/city/CityScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/PhysicsWorld.h"

namespace zn::content {
namespace {

namespace fs = std::filesystem;

// A walled town small enough to build quickly.
CityParams SmallTown() {
  CityParams p;
  p.boundsMin = {-450.0f, -400.0f};
  p.boundsMax = {450.0f, 350.0f};
  return p;
}

void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class CityNavBake : public ::testing::Test {
 protected:
  // What AddCityNavigation did: built (a progress report per tile) or loaded (a single 1).
  struct Outcome {
    bool built = false;
    int polygons = 0;
    uint64_t source = 0;
  };

  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("zn_city_nav_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    layout_ = new CityLayout(GenerateCity(3, SmallTown()));
    scene_ = new Scene("city", 3);
    world_ = new PhysicsWorld(*scene_);
    BuildCity(*scene_, *layout_);
    // The bake every case starts from, as a first run leaves it beside its profile.
    const Outcome first = Add({"", GoodFolder()});
    ASSERT_TRUE(first.built);
    ASSERT_GT(first.polygons, 100);
    reference_ = first;
    ASSERT_TRUE(fs::exists(Good()));
  }
  static void TearDownTestSuite() {
    delete world_;
    delete scene_;
    delete layout_;
    fs::remove_all(*dir_);
    delete dir_;
  }

  static std::string GoodFolder() { return (*dir_ / "good").string(); }
  static std::string Good() { return ProfileCityBakeFile(GoodFolder(), reference_.source); }
  static fs::path Case(const std::string& name) { return *dir_ / name; }

  static Outcome Add(const CityNavBakes& bakes) {
    int reports = 0;
    NavSurface* surface = AddCityNavigation(*scene_, *layout_, bakes, 2, [&](float) { ++reports; });
    Outcome o{reports > 1, surface->mesh().polygonCount(), surface->mesh().sourceHash()};
    scene_->Remove(&surface->gameObject());
    scene_->EndFrame();
    return o;
  }

  static fs::path* dir_;
  static CityLayout* layout_;
  static Scene* scene_;
  static PhysicsWorld* world_;
  static Outcome reference_;
};
fs::path* CityNavBake::dir_ = nullptr;
CityLayout* CityNavBake::layout_ = nullptr;
Scene* CityNavBake::scene_ = nullptr;
PhysicsWorld* CityNavBake::world_ = nullptr;
CityNavBake::Outcome CityNavBake::reference_;

TEST_F(CityNavBake, ShippedBakeOfThisCityIsLoadedAndNothingIsWritten) {
  const fs::path shipped = Case("ship/data/nav/city.bin");
  WriteBytes(shipped, ReadBytes(Good()));
  const fs::path profile = Case("ship/profile-city-nav");
  LogCapture log;
  const Outcome o = Add({shipped.string(), profile.string()});
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.polygons, reference_.polygons);
  EXPECT_EQ(o.source, reference_.source);
  EXPECT_FALSE(fs::exists(profile));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(CityNavBake, BadShippedBakesCostOneLineAndTheProfileBakeIsUsed) {
  const std::vector<char> good = ReadBytes(Good());
  std::vector<char> flipped = good;
  flipped[flipped.size() / 2] ^= 0x5a;
  // A sound bake of other geometry: a plain square.
  NavBuildInput square;
  square.AddGround(0.0f, 0.0f, 40.0f, 40.0f);
  NavMesh other;
  ASSERT_TRUE(other.Build(square, CityNavSettings(), 1));
  const fs::path foreign = Case("foreign.bin");
  ASSERT_TRUE(other.Save(foreign.string()));
  struct Bad {
    const char* name;
    std::vector<char> bytes;
    const char* says;
  } cases[] = {
      {"corrupt", flipped, "checksum"},
      {"truncated", std::vector<char>(good.begin(), good.begin() + good.size() / 3), "checksum"},
      {"tiny", std::vector<char>(good.begin(), good.begin() + 12), "truncated"},
      {"foreign", ReadBytes(foreign), "another city"},
  };
  for (const Bad& c : cases) {
    const fs::path shipped = Case(std::string(c.name) + "/data/nav/city.bin");
    WriteBytes(shipped, c.bytes);
    LogCapture log;
    const Outcome o = Add({shipped.string(), GoodFolder()});
    EXPECT_FALSE(o.built) << c.name;
    EXPECT_EQ(o.source, reference_.source) << c.name;
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_TRUE(log.Contains(c.says)) << c.name << ": " << log.Lines().front();
  }
  // Nothing there, or a folder where the file should be.
  const fs::path folder = Case("folder/data/nav/city.bin");
  fs::create_directories(folder);
  for (const fs::path& missing : {Case("none/data/nav/city.bin"), folder}) {
    LogCapture log;
    const Outcome o = Add({missing.string(), GoodFolder()});
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.polygons, reference_.polygons);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no navigation mesh from the content build")) << log.Lines().front();
  }
}

TEST_F(CityNavBake, WithNoBakeThatFitsTheCityIsBuiltAndBakedBesideTheProfile) {
  const fs::path shipped = Case("rebuild/data/nav/city.bin");
  std::vector<char> flipped = ReadBytes(Good());
  flipped[100] ^= 0x01;
  WriteBytes(shipped, flipped);
  const fs::path profile = Case("rebuild/profile-city-nav");
  const fs::path baked = ProfileCityBakeFile(profile.string(), reference_.source);
  {
    LogCapture log;
    const Outcome o = Add({shipped.string(), profile.string()});
    EXPECT_TRUE(o.built);
    EXPECT_EQ(o.polygons, reference_.polygons);
    EXPECT_EQ(o.source, reference_.source);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Baked beside the profile: the next start loads it, past the same bad shipped bake.
  ASSERT_TRUE(fs::exists(baked));
  const Outcome next = Add({shipped.string(), profile.string()});
  EXPECT_FALSE(next.built);
  EXPECT_EQ(next.source, reference_.source);
  // A damaged profile bake: one line, built again, and the file replaced by a sound one.
  std::vector<char> damaged = ReadBytes(baked);
  damaged[damaged.size() / 3] ^= 0x10;
  WriteBytes(baked, damaged);
  {
    LogCapture log;
    const Outcome o = Add({"", profile.string()});
    EXPECT_TRUE(o.built);
    EXPECT_EQ(o.source, reference_.source);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(baked.string())) << log.Lines().front();
  }
  EXPECT_EQ(ReadBytes(baked), ReadBytes(Good())) << "the damaged bake was replaced";
  EXPECT_FALSE(Add({"", profile.string()}).built);
  // No bakes at all: built, nothing written anywhere.
  const Outcome none = Add({"", ""});
  EXPECT_TRUE(none.built);
  EXPECT_EQ(none.source, reference_.source);
}

// A second city (another seed) in the same profile gets a bake of its own; both then start
// without a build.
TEST_F(CityNavBake, EachCityOfAProfileKeepsItsOwnBake) {
  const fs::path profile = Case("two/profile-city-nav");
  const CityLayout otherLayout = GenerateCity(4, SmallTown());
  Scene other("city", 4);
  PhysicsWorld otherWorld(other);
  BuildCity(other, otherLayout);
  auto addOther = [&] {
    int reports = 0;
    NavSurface* surface = AddCityNavigation(other, otherLayout, {"", profile.string()}, 2, [&](float) { ++reports; });
    Outcome o{reports > 1, surface->mesh().polygonCount(), surface->mesh().sourceHash()};
    other.Remove(&surface->gameObject());
    other.EndFrame();
    return o;
  };
  EXPECT_TRUE(Add({"", profile.string()}).built);
  const Outcome second = addOther();
  EXPECT_TRUE(second.built);
  ASSERT_NE(second.source, reference_.source);
  EXPECT_TRUE(fs::exists(ProfileCityBakeFile(profile.string(), reference_.source)));
  EXPECT_TRUE(fs::exists(ProfileCityBakeFile(profile.string(), second.source)));
  LogCapture log;
  const Outcome firstAgain = Add({"", profile.string()});
  const Outcome secondAgain = addOther();
  EXPECT_FALSE(firstAgain.built);
  EXPECT_EQ(firstAgain.source, reference_.source);
  EXPECT_FALSE(secondAgain.built);
  EXPECT_EQ(secondAgain.source, second.source);
  EXPECT_EQ(secondAgain.polygons, second.polygons);
  EXPECT_TRUE(log.Lines().empty());
}

// The folder keeps the most recently used cities; a bake used again is kept over newer ones.
TEST(CityNavBakeFolder, TrimmingKeepsTheMostRecentlyUsedAndNothingElseIsTouched) {
  const fs::path folder = fs::temp_directory_path() / ("zn_city_nav_trim_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const auto t0 = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<std::string> files;
  for (uint64_t i = 0; i < 8; ++i) {
    files.push_back(ProfileCityBakeFile(folder.string(), 0x1000 + i));
    WriteBytes(files.back(), {'x'});
    fs::last_write_time(files.back(), t0 + std::chrono::minutes(i));  // file 7 the newest
  }
  EXPECT_EQ(fs::path(files[3]).filename(), "city-0000000000001003.bin");
  const fs::path notOurs = folder / "notes.txt";
  const fs::path oddName = folder / "city-xyz.bin";
  WriteBytes(notOurs, {'n'});
  WriteBytes(oddName, {'o'});
  fs::last_write_time(notOurs, t0 - std::chrono::hours(5));
  fs::last_write_time(oddName, t0 - std::chrono::hours(5));
  TouchProfileCityBake(files[1]);  // played again just now
  TrimProfileCityBakes(folder.string(), 3);
  std::vector<std::string> kept;
  for (const std::string& f : files)
    if (fs::exists(f)) kept.push_back(fs::path(f).filename().string());
  EXPECT_EQ(kept, (std::vector<std::string>{"city-0000000000001001.bin", "city-0000000000001006.bin",
                                            "city-0000000000001007.bin"}));
  EXPECT_TRUE(fs::exists(notOurs));
  EXPECT_TRUE(fs::exists(oddName));
  fs::remove_all(folder);
  EXPECT_EQ(ProfileCityBakeFile("", 1), "");
}

TEST(CityNavBakePath, ShippedBakeIsBesideTheProgramOrItsFolder) {
  const fs::path root = fs::temp_directory_path() / ("zn_city_nav_path_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string program = (root / "app" / "zarnet").string();
  // Not found: the installed place is named, so that the log says where it looked.
  EXPECT_EQ(ShippedCityNavPath(program), (root / "app" / kShippedCityNavFile).string());
  // The build tree: programs one folder down, data at the top.
  WriteBytes(root / kShippedCityNavFile, {'x'});
  EXPECT_EQ(ShippedCityNavPath(program), (root / kShippedCityNavFile).string());
  // An installed game: data beside the program wins.
  WriteBytes(root / "app" / kShippedCityNavFile, {'x'});
  EXPECT_EQ(ShippedCityNavPath(program), (root / "app" / kShippedCityNavFile).string());
  EXPECT_EQ(ShippedCityNavPath(""), "");
  fs::remove_all(root);
  // The running program is this test.
  const std::string self = RunningProgramPath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::is_regular_file(self));
  EXPECT_EQ(fs::path(self).filename(), "tests_nav_scene");
}

}  // namespace
}  // namespace zn::content
