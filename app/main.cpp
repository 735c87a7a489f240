// zarnet: the game's entry point. Parses the command line, builds the start scene and runs
// the frame loop until the window closes or --frames have run.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunStats.h"
#include "content/DemoScenes.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DefaultPrefsPath.h"
#include "engine/prefs/PrefsStore.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

double MsSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

bool WriteStats(const std::string& path, const std::string& json) {
  if (path == "-") {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream f(path);
  f << json;
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zn;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseCommandLine(args, error);
  if (!parsed) {
    std::fprintf(stderr, "zarnet: %s\n", error.c_str());
    return 2;
  }
  app::Options opt = *parsed;
  if (opt.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }

  const content::SceneEntry* entry =
      opt.scene.empty() ? &content::SceneTable().front() : content::FindScene(opt.scene);
  if (!entry) {
    std::string names;
    for (auto& e : content::SceneTable()) names += (names.empty() ? "" : ", ") + e.name;
    std::fprintf(stderr, "zarnet: unknown scene '%s' (scenes: %s)\n", opt.scene.c_str(), names.c_str());
    return 2;
  }

  // The saved game: one store for the whole run, shared by every scene.
  PrefsStore prefs(opt.prefsPath.empty() ? DefaultPrefsPath() : opt.prefsPath);
  if (prefs.status() == PrefsOpenStatus::Held) {
    std::fprintf(stderr, "zarnet: %s\n", prefs.StatusLine().c_str());
    return 1;
  }

  auto scene = std::make_unique<Scene>(entry->name, opt.seed);
  scene->SetService<PrefsStore>(&prefs);
  entry->build(*scene);

  // Headless runs on the virtual clock: 60 frames a second of game time, repeatable.
  FrameLoop loop(opt.headless ? 1.0 / 60.0 : 0.0);
  loop.SetScene(scene.get());
  if (!opt.headless) LogInfo("no window yet: running on the real clock without display");

  int64_t frames = opt.frames >= 0 ? opt.frames : (opt.headless ? 600 : -1);
  app::RunStats stats(frames > 0 ? static_cast<size_t>(frames) : 4096);
  double startupMs = -1.0;
  for (int64_t f = 0; frames < 0 || f < frames; ++f) {
    if (startupMs < 0.0) startupMs = MsSinceStart();
    uint64_t before = AllocCounter::Count();
    loop.RunFrame();
    if (!opt.statsPath.empty() && stats.frames() < static_cast<size_t>(frames > 0 ? frames : 4096))
      stats.Record(loop, AllocCounter::Count() - before);
  }

  if (!opt.statsPath.empty()) {
    stats.SetStartupMs(startupMs < 0.0 ? MsSinceStart() : startupMs);
    stats.SetCount("objects", static_cast<int64_t>(scene->objectCount()));
    stats.SetStateHash(scene->StateHash());
    if (!WriteStats(opt.statsPath, stats.ToJson())) {
      std::fprintf(stderr, "zarnet: cannot write stats to %s\n", opt.statsPath.c_str());
      return 1;
    }
  }
  return 0;
}
