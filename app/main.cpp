// zarnet: the game's entry point. Parses the command line, builds the start scene and runs
// the frame loop until the window closes or --frames have run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LoadingScreen.h"
#include "app/RunStats.h"
#include "app/TraceWriter.h"
#include "content/DemoScenes.h"
#include "core/Bot.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Image.h"
#include "engine/input/ScriptedInput.h"
#include "engine/packages/UiInputStack.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/prefs/DefaultPrefsPath.h"
#include "engine/prefs/PrefsStore.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

double MsSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

// Reads the last frame and writes it as PNG; false (logged) when there is no picture.
bool SaveScreenshot(zn::Renderer& renderer, const std::string& path) {
  zn::Image shot;
  if (!renderer.ReadPixels(shot)) {
    zn::LogError("screenshot: nothing rendered (headless), " + path + " not written");
    return false;
  }
  if (!zn::WritePng(shot, path)) return false;
  zn::LogInfo("screenshot saved: " + path);
  return true;
}

// F12 pictures go to the per-user data folder as zarnet-NNNN.png, never overwriting one.
std::string NextF12Path() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path dir = xdg && *xdg ? fs::path(xdg) / "zarnet" : fs::path(home ? home : ".") / ".local/share/zarnet";
  std::error_code ec;
  fs::create_directories(dir / "screenshots", ec);
  for (int i = 1; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "zarnet-%04d.png", i);
    fs::path p = dir / "screenshots" / name;
    if (!fs::exists(p, ec)) return p.string();
  }
  return (dir / "screenshots" / "zarnet-overflow.png").string();
}

// {"p50": x, "max": y} of integer samples.
std::string SummaryJson(std::vector<double> v) {
  double mx = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  char buf[96];
  std::snprintf(buf, sizeof buf, "{\"p50\": %.0f, \"max\": %.0f}", zn::app::Percentile(v, 0.5), mx);
  return buf;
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

  // Scripted controls replace the player's hands (a bad script stops here, like a bad flag).
  std::optional<ScriptedInput> script;
  if (!opt.inputFile.empty()) {
    script = ScriptedInput::Load(opt.inputFile, error);
    if (!script) {
      std::fprintf(stderr, "zarnet: %s\n", error.c_str());
      return 2;
    }
  }

  // The saved game: one store for the whole run, shared by every scene.
  PrefsStore prefs(opt.prefsPath.empty() ? DefaultPrefsPath() : opt.prefsPath);
  if (prefs.status() == PrefsOpenStatus::Held) {
    std::fprintf(stderr, "zarnet: %s\n", prefs.StatusLine().c_str());
    return 1;
  }

  GameStats gameStats;  // what the subsystems count, written under "game"; outlives the scene
  app::TraceWriter trace;  // --trace: a CSV line per frame of what moves on screen
  if (!opt.tracePath.empty() && !trace.Open(opt.tracePath, error)) {
    std::fprintf(stderr, "zarnet: %s\n", error.c_str());
    return 2;
  }
  auto scene = std::make_unique<Scene>(entry->name, opt.seed);
  scene->SetService<PrefsStore>(&prefs);
  scene->SetService<GameStats>(&gameStats);
  // Sound: the real device (silent, with one log line, when there is none); headless runs mix
  // into memory. Declared after the scene so it leaves the scene before the scene goes.
  AudioSystem audio(opt.headless ? AudioOutput::Loopback : AudioOutput::Device);
  SoundBank sounds = SoundBank::Build();
  sounds.Preload(audio);
  audio.Attach(*scene);
  scene->SetService<SoundBank>(&sounds);
  // Window (or offscreen GL, or nothing); the renderer exists before the scene is built so
  // the builder can set the scene's look. It computes visibility even without a GPU.
  Platform platform;
  PlatformOptions popt;
  // Headless with a screenshot still draws that one frame, offscreen.
  const bool headlessShot = opt.headless && !opt.screenshotPath.empty();
  popt.width = opt.width;
  popt.height = opt.height;
  popt.headless = opt.headless && !headlessShot;
  popt.offscreen = headlessShot;
  platform.Open(popt);
  auto renderer = std::make_unique<Renderer>(*scene);
  // A context that lacks something the renderer needs falls back a mode: window → offscreen →
  // headless, one line each saying what was missing. A shader that does not build is our bug.
  while (platform.mode() != Platform::Mode::Headless) {
    std::string gpuError;
    Renderer::GpuResult r = renderer->InitGpu(platform.glLoader(), platform.gles(), gpuError);
    if (r == Renderer::GpuResult::Ok) break;
    if (r == Renderer::GpuResult::ShaderError) {
      std::fprintf(stderr, "zarnet: %s\n", gpuError.c_str());
      return 1;
    }
    const bool window = platform.mode() == Platform::Mode::Window;
    LogWarning(std::string(window ? "no window rendering" : "no offscreen rendering") + ": " + gpuError + "; " +
               (window ? "rendering offscreen" : "running headless"));
    platform.FallBack();
  }
  renderer->SetPresentToWindow(platform.mode() == Platform::Mode::Window);
  bool f12 = false;
  UiInputStack uiInput;  // input state, on-screen controls and UI; fed by the window's events
  platform.SetEventSink([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::KeyDown && e.key == Key::F12 && !e.repeat) f12 = true;
    uiInput.input().Queue(e);
  });
  scene->AddSystem(&platform);  // pumps window events in the input phase
  uiInput.Attach(*scene);
  uiInput.input().state().mouseAsTouch = platform.mode() == Platform::Mode::Window;
  if (script) uiInput.input().SetScript(&*script);
  uiInput.QueueWindowSize(platform.width(), platform.height());
  // Physics and animation take part in every scene's frame.
  PhysicsWorld physics(*scene);
  AnimationSystem animation(*scene);
  // Long work while the scene is built (a navigation mesh made from scratch) shows its progress.
  app::LoadingScreen loading(platform, *renderer);
  scene->SetService<LoadingProgress>(&loading.progress());
  entry->build(*scene);
  scene->SetService<LoadingProgress>(nullptr);
  if (opt.bot) scene->CreateObject("Bot")->AddComponent<Zarnet::Bot>();
  physics.SyncTransforms();  // the static world joins the physics while loading, not in frame 1

  // Without a window, or replaying a script, the game runs on the virtual clock (60 frames a
  // second, repeatable): a scripted run in a window ends in the same state as headless.
  const bool windowed = platform.mode() == Platform::Mode::Window;
  FrameLoop loop(windowed && !script ? 0.0 : 1.0 / 60.0);
  loop.SetScene(scene.get());

  // Without a window nobody can close it: such a run ends after 600 frames unless told.
  int64_t frames = opt.frames >= 0 ? opt.frames : (windowed ? -1 : 600);
  app::RunStats stats(frames > 0 ? static_cast<size_t>(frames) : 4096);
  std::vector<double> drawCalls, triangles;
  drawCalls.reserve(frames > 0 ? static_cast<size_t>(frames) : 4096);
  triangles.reserve(drawCalls.capacity());
  double startupMs = -1.0;
  int exitCode = 0;
  for (int64_t f = 0; frames < 0 || f < frames; ++f) {
    if (platform.quitRequested()) break;
    if (platform.paused()) {  // focus lost: wait for it to come back, game time stands still
      platform.PumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      --f;
      continue;
    }
    if (startupMs < 0.0) startupMs = MsSinceStart();
    renderer->SetOutputSize(platform.width(), platform.height());
    if (headlessShot)
      renderer->drawing = opt.screenshotFrame >= 0 ? f + 1 == opt.screenshotFrame : frames > 0 && f + 1 == frames;
    uint64_t before = AllocCounter::Count();
    platform.SetMouseLook(uiInput.input().state().mouseLook);  // the game asks for it (desktop play)
    loop.RunFrame();
    trace.Write(*scene);
    platform.Present();
    if (!opt.statsPath.empty() && stats.frames() < static_cast<size_t>(frames > 0 ? frames : 4096)) {
      stats.Record(loop, AllocCounter::Count() - before);
      drawCalls.push_back(renderer->drawCalls());
      triangles.push_back(static_cast<double>(renderer->triangles()));
    }
    if (opt.screenshotFrame >= 0 && f + 1 == opt.screenshotFrame && !SaveScreenshot(*renderer, opt.screenshotPath))
      exitCode = 1;
    if (f12) {
      f12 = false;
      SaveScreenshot(*renderer, NextF12Path());
    }
  }
  if (!opt.screenshotPath.empty() && opt.screenshotFrame < 0 && !SaveScreenshot(*renderer, opt.screenshotPath))
    exitCode = 1;

  if (!opt.statsPath.empty()) {
    stats.SetStartupMs(startupMs < 0.0 ? MsSinceStart() : startupMs);
    stats.SetCount("objects", static_cast<int64_t>(scene->objectCount()));
    stats.SetStateHash(scene->StateHash());
    std::string json = stats.ToJson();
    // Render figures are summaries ({p50, max}); they go in just before the state hash.
    const std::string render = "  \"draw_calls\": " + SummaryJson(drawCalls) + ",\n  \"triangles\": " +
                               SummaryJson(triangles) + ",\n";
    const std::string game = "  \"game\": " + gameStats.ToJson() + ",\n";
    if (size_t at = json.find("  \"state_hash\""); at != std::string::npos) json.insert(at, render + game);
    if (!WriteStats(opt.statsPath, json)) {
      std::fprintf(stderr, "zarnet: cannot write stats to %s\n", opt.statsPath.c_str());
      return 1;
    }
  }
  renderer.reset();  // GL objects go while the context still exists
  return exitCode;
}
