/*
 * Drives a Runtime through whole scene lives and compares what happened with an expected list of
 * strings. A fixture registers three scenes whose builders log that they ran, and each builds one
 * probe that logs its frames and its removal, so a single log shows the order of building, running
 * and removing. The definition test needs no registry: it builds its scene from a lambda and later
 * opens a second Runtime on the same preferences file to see what was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/LoadingProgress.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scenes/Runtime.h"

namespace zn {
namespace {

// Records what happens to it in a shared log.
struct Probe : Component {
  // Points into the Fixture and is set by the scene builder. The callbacks use it unchecked, so it
  // must be set before the probe's first frame or removal.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void OnFrame() override { log->push_back(tag + ":frame"); }
  void OnRemove() override { log->push_back(tag + ":removed"); }
};

// The seed matters to the definition test, which compares a draw with that of a plain Scene seeded
// with 77. Change both together.
RuntimeDef QuietDef() {
  RuntimeDef d;
  d.audio = RuntimeDef::Audio::None;
  d.animation = false;
  d.seed = 77;
  return d;
}

// The builders keep this object's address, so a Fixture must stay in place and outlive the
// Runtime. The tests declare it first for that reason.
struct Fixture {
  std::vector<std::string> log;
  SceneRegistry Registry() {
    SceneRegistry r;
    // The name is copied into each lambda because the loop variable is gone by the time a scene is
    // built.
    for (std::string name : {"first", "second", "third"})
      r.Add(name, [this, name](Scene& s) {
        // Logged before the probe exists, so a scene's build entry precedes its probe's entries.
        log.push_back("build " + name);
        auto* p = s.CreateObject("probe")->AddComponent<Probe>();
        p->log = &log;
        p->tag = name;
      });
    return r;
  }
};

TEST(Runtime, ScenesByNameAndBuildIndexReplaceTheActiveOne) {
  Fixture fx;
  Runtime rt(QuietDef(), fx.Registry());
  ASSERT_EQ(rt.status(), Runtime::Status::Ok);
  EXPECT_FALSE(rt.hasScene());
  struct Step {
    bool byName;
    std::string name;
    int index;
    std::string expectScene;
  };
  // An index counts in order of registration from zero: 2 is "third" and 0 is "first".
  const Step steps[] = {{true, "second", 0, "second"}, {false, "", 2, "third"}, {false, "", 0, "first"}};
  std::string previous;
  for (const Step& st : steps) {
    // Clearing here leaves only this load's entries, which are the old probe's removal, if there
    // was one, and the new build.
    fx.log.clear();
    ASSERT_TRUE(st.byName ? rt.LoadScene(st.name) : rt.LoadScene(st.index));
    EXPECT_EQ(rt.scene().name(), st.expectScene);
    std::vector<std::string> expect;
    if (!previous.empty()) expect.push_back(previous + ":removed");  // the old scene is gone first
    expect.push_back("build " + st.expectScene);
    EXPECT_EQ(fx.log, expect);
    EXPECT_EQ(rt.scene().Service<PhysicsWorld>(), rt.physics()) << "each scene gets the run's systems";
    EXPECT_EQ(rt.scene().Service<GameStats>(), &rt.gameStats());
    previous = st.expectScene;
  }
  EXPECT_FALSE(rt.LoadScene("fourth"));
  EXPECT_EQ(rt.status(), Runtime::Status::NoScene);
  // The error text names the registered scenes in their order of registration.
  EXPECT_NE(rt.error().find("first, second, third"), std::string::npos) << rt.error();
  // With three scenes the last valid index is 2, so 3 is the first one refused.
  EXPECT_FALSE(rt.LoadScene(3));
}

TEST(Runtime, ObserversSeeEveryFrameAndASwitchWaitsForTheFrameEnd) {
  Fixture fx;
  RuntimeDef def = QuietDef();
  def.frames = 4;
  Runtime rt(def, fx.Registry());
  ASSERT_TRUE(rt.LoadScene("first"));
  struct Watch : FrameObserver {
    std::vector<std::string>* log;
    void BeforeFrame(Runtime&, int64_t f) override { log->push_back("before " + std::to_string(f)); }
    void AfterFrame(Runtime& rt, int64_t f) override {
      log->push_back("after " + std::to_string(f));
      // Asked for inside frame 1, yet the log shows "after 1" before the old probe's removal.
      // Frame 2 then belongs wholly to the second scene.
      if (f == 1) rt.RequestScene("second");
    }
  } watch;
  watch.log = &fx.log;
  rt.AddFrameObserver(&watch);
  // Drops the "build first" entry, so the expected list starts at frame 0.
  fx.log.clear();
  EXPECT_EQ(rt.Run(), 4);
  const std::vector<std::string> expect = {
      "before 0", "first:frame",   "after 0",      "before 1",     "first:frame", "after 1",
      "first:removed", "build second", "before 2", "second:frame", "after 2",     "before 3",
      "second:frame",  "after 3"};
  EXPECT_EQ(fx.log, expect);
  // The observer is declared after the Runtime and so is destroyed before it. It is taken off the
  // list while both still exist.
  rt.RemoveFrameObserver(&watch);
}

TEST(Runtime, TheDefinitionSetsSeedStoreAndLoadingProgress) {
  const auto dir = std::filesystem::temp_directory_path() / ("zn-runtime-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  RuntimeDef def = QuietDef();
  def.useStore = true;
  def.prefsPath = (dir / "p.sqlite").string();
  bool progressDuringBuild = false;
  uint32_t firstDraw = 0;
  {
    Runtime rt(def);
    ASSERT_EQ(rt.status(), Runtime::Status::Ok);
    rt.LoadScene("s", [&](Scene& s) {
      progressDuringBuild = s.Service<LoadingProgress>() != nullptr;
      // Must be the first draw from the scene's generator, since it is compared with the first
      // draw of a fresh one.
      firstDraw = s.random().NextU32();
      s.Service<PrefsStore>()->SetInt("k", 5);
    });
    EXPECT_EQ(rt.scene().Service<LoadingProgress>(), nullptr) << "only while building";
    EXPECT_EQ(rt.store()->GetInt("k"), 5);
  }
  EXPECT_TRUE(progressDuringBuild);
  Scene same("x", 77);
  EXPECT_EQ(firstDraw, same.random().NextU32()) << "the scene starts from the run's seed";
  {
    // The first Runtime ended with its block, so the 5 can only come from the file.
    Runtime again(def);
    EXPECT_EQ(again.store()->GetInt("k"), 5) << "the store was written to the file the definition named";
  }
  // The directory was emptied at the start and nobody writes this script, so construction itself
  // must end in BadScript with an error text.
  def.inputScript = (dir / "missing.txt").string();
  Runtime bad(def);
  EXPECT_EQ(bad.status(), Runtime::Status::BadScript);
  EXPECT_FALSE(bad.error().empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zn
