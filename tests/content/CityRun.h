#pragma once
// The playable city on a small town (600 × 500 m, no navigation), headless on the virtual clock
// at 60 frames a second, with physics, animation, on-screen controls and a store on a fresh
// temp file, played by a script's fingers. Built through the runtime like every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "character/StatesManager.h"
#include "content/CityGame.h"
#include "engine/core/Scene.h"
#include "engine/scenes/Runtime.h"

namespace zn::test {

struct CityRun {
  std::filesystem::path ownDir;  // the temp store's folder made for this run (empty when given a path)
  std::unique_ptr<Runtime> runtime;
  Scene* scenePtr = nullptr;
  Zarnet::StatesManager* player = nullptr;
  Scene& scene() { return *scenePtr; }

  /// `tune` may change the built scene before the first frame (a tuning value, say).
  /// `prefsPath` keeps the store at a given file (a fresh temp file when empty).
  explicit CityRun(const std::string& script, Vec2 screen = {1280.0f, 720.0f},
                   const std::function<void(Scene&)>& tune = {}, const std::string& prefsPath = {}) {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("zarnet-citygame-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    RuntimeDef def;
    def.seed = 5;
    def.width = static_cast<int>(screen.x);
    def.height = static_cast<int>(screen.y);
    def.useStore = true;
    def.prefsPath = prefsPath.empty() ? (dir / "prefs.sqlite").string() : prefsPath;
    if (prefsPath.empty()) ownDir = dir;
    def.inputScriptText = script;
    def.audio = RuntimeDef::Audio::None;
    def.renderer = false;
    runtime = std::make_unique<Runtime>(def);
    EXPECT_EQ(runtime->status(), Runtime::Status::Ok) << runtime->error();
    runtime->LoadScene("city", [&](Scene& s) {
      content::CityGameOptions options;
      options.desktop = false;
      content::CityParams town;
      town.boundsMin = {-300.0f, -250.0f};
      town.boundsMax = {300.0f, 250.0f};
      options.town = town;
      content::BuildCityGame(s, options);
      if (tune) tune(s);
    });
    scenePtr = &runtime->scene();
    GameObject* gg = scenePtr->FindWithTag("GG");
    player = gg ? gg->GetComponent<Zarnet::StatesManager>() : nullptr;
  }
  ~CityRun() {
    runtime.reset();  // the store is closed before its folder goes
    if (!ownDir.empty()) std::filesystem::remove_all(ownDir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->RunFrame();
  }
};

}  // namespace zn::test
