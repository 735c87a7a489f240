// zarnet: the game's entry point. Parses the command line, builds the runtime (which owns every
// system of the run), loads the start scene and runs frames until the window closes or
// --frames have run. What happens around each frame (statistics, screenshots) is a frame
// observer of the runtime, and so is the per-frame trace.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunStats.h"
#include "app/TraceWriter.h"
#include "content/GameScenes.h"
#include "core/Bot.h"
#include "core/BotDriver.h"
#include "demos/DemoScenes.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DefaultPrefsPath.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"
#include "settings/DisplaySettings.h"
#include "vehicles/CarSpec.h"
#include "weapons/DataDir.h"
#include "weapons/WeaponData.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

double MsSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

// Reads the last frame and writes it as PNG; false (logged) when there is no picture.
bool SaveScreenshot(zn::Renderer* renderer, const std::string& path) {
  zn::Image shot;
  if (!renderer || !renderer->ReadPixels(shot)) {
    zn::LogError("screenshot: nothing rendered (headless), " + zn::app::Escaped(path) + " not written");
    return false;
  }
  if (!zn::WritePng(shot, path)) return false;
  zn::LogInfo("screenshot saved: " + zn::app::Escaped(path));
  return true;
}

// F12 pictures go to the per-user data folder as zarnet-NNNN.png, never overwriting one
// (XDG_DATA_HOME, else HOME/.local/share, as every desktop program does).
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

// What the program does around each frame: the startup figure, the headless screenshot frame,
// statistics, --screenshot PATH@FRAME and F12 pictures.
class ProgramFrames : public zn::FrameObserver {
 public:
  ProgramFrames(const zn::app::Options& opt, int64_t frames, bool headlessShot)
      : opt_(opt), frames_(frames), headlessShot_(headlessShot) {
    if (!opt.statsPath.empty()) stats = std::make_unique<zn::app::RunStats>();
  }
  void BeforeFrame(zn::Runtime& rt, int64_t f) override {
    if (startupMs < 0.0) startupMs = MsSinceStart();
    if (headlessShot_ && rt.renderer())  // headless draws only the frame that is kept
      rt.renderer()->drawing = opt_.screenshotFrame > 0 ? f + 1 == opt_.screenshotFrame : frames_ > 0 && f + 1 == frames_;
    allocsBefore_ = zn::AllocCounter::Count();
  }
  void AfterFrame(zn::Runtime& rt, int64_t f) override {
    if (stats) {
      zn::app::FrameFigures fig;
      fig.allocations = zn::AllocCounter::Count() - allocsBefore_;
      if (zn::Renderer* r = rt.renderer()) {
        fig.drawCalls = r->drawCalls();
        fig.triangles = r->triangles();
        fig.renderCpuMs = r->prepareMs();
      }
      stats->Record(rt.loop(), fig);
    }
    if (opt_.screenshotFrame > 0 && f + 1 == opt_.screenshotFrame && !SaveScreenshot(rt.renderer(), opt_.screenshotPath))
      exitCode = 1;
    if (f12) {
      f12 = false;
      SaveScreenshot(rt.renderer(), NextF12Path());
    }
  }

  std::unique_ptr<zn::app::RunStats> stats;
  double startupMs = -1.0;
  int exitCode = 0;
  bool f12 = false;

 private:
  const zn::app::Options& opt_;
  int64_t frames_;
  bool headlessShot_;
  uint64_t allocsBefore_ = 0;
};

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
  const app::Options opt = *parsed;
  if (opt.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }

  // The game's scenes first (build index 0 starts without --scene), then the engine's demos.
  SceneRegistry scenes;
  scenes.AddAll(content::GameScenes());
  scenes.AddAll(demos::DemoScenes());
  const std::string sceneName = opt.scene.empty() ? scenes.At(0)->name : opt.scene;
  if (!scenes.Find(sceneName)) {
    std::fprintf(stderr, "zarnet: unknown scene '%s' (scenes: %s)\n", app::Escaped(sceneName).c_str(),
                 scenes.NameList().c_str());
    return 2;
  }

  RuntimeDef def;
  // Headless with a screenshot still draws that one frame, offscreen.
  const bool headlessShot = opt.headless && !opt.screenshotPath.empty();
  def.output = opt.headless ? (headlessShot ? RuntimeDef::Output::Offscreen : RuntimeDef::Output::Headless)
                            : RuntimeDef::Output::Window;
  def.gl = opt.gl;
  def.width = opt.width;
  def.height = opt.height;
  def.seed = opt.seed;
  def.useStore = true;
  def.prefsPath = opt.prefsPath.empty() ? DefaultPrefsPath() : opt.prefsPath;
  def.inputScript = opt.inputFile;
  def.frames = opt.frames;
  // Sound: the real device (silent, with one log line, when there is none); headless runs mix
  // into memory.
  def.audio = opt.headless ? RuntimeDef::Audio::Loopback : RuntimeDef::Audio::Device;

  // Every check that needs the file system or the frame count, before anything is opened. A
  // window run without --frames has no last frame; headless it is the runtime's default.
  const int64_t planned = opt.frames >= 0 ? opt.frames : (opt.headless ? def.unattendedFrames : -1);
  if (!app::CheckRunOptions(opt, planned, error)) {
    std::fprintf(stderr, "zarnet: %s\n", error.c_str());
    return 2;
  }

  // The designer's weapon table: a broken one stops the game here with the file and field.
  if (Zarnet::WeaponTable weapons = Zarnet::LoadWeaponTable(Zarnet::DataDir()); !weapons.ok()) {
    std::fprintf(stderr, "zarnet: %s\n", app::Escaped(weapons.error).c_str());
    return 1;
  }

  // Every car kind's data file, the same way: one line naming the file and the field.
  for (const std::string& kind : Zarnet::CarKinds()) {
    try {
      Zarnet::LoadCarSpec(Zarnet::CarDataDir(), kind);
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "zarnet: %s\n", app::Escaped(e.what()).c_str());
      return 1;
    }
  }

  Runtime runtime(def, std::move(scenes));
  if (runtime.status() != Runtime::Status::Ok) {
    std::fprintf(stderr, "zarnet: %s\n", app::Escaped(runtime.error()).c_str());
    return runtime.status() == Runtime::Status::BadScript ? 2 : 1;
  }
  // The window as the player left it: mode and size from the store (--size wins for the run).
  if (PrefsStore* store = runtime.store()) Zarnet::ApplyStoredDisplay(*store, runtime.platform(), opt.sizeGiven);
  ProgramFrames program(opt, runtime.plannedFrames(), headlessShot);
  runtime.SetEventTap([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::KeyDown && e.key == Key::F12 && !e.repeat) program.f12 = true;
  });
  if (!runtime.LoadScene(sceneName)) {
    std::fprintf(stderr, "zarnet: %s\n", app::Escaped(runtime.error()).c_str());
    return runtime.status() == Runtime::Status::NoScene ? 2 : 1;
  }
  if (opt.bot) {
    GameObject* botObj = runtime.scene().CreateObject("Bot");
    botObj->AddComponent<Zarnet::Bot>();
    botObj->AddComponent<Zarnet::BotDriver>();  // after the Bot: its controls win while it drives
  }

  app::TraceWriter trace;  // --trace: a CSV line per frame of what moves on screen
  if (!opt.tracePath.empty() && !trace.Open(opt.tracePath, error)) {
    std::fprintf(stderr, "zarnet: %s\n", app::Escaped(error).c_str());
    return 2;
  }
  runtime.AddFrameObserver(&program);
  runtime.AddFrameObserver(&trace);
  runtime.Run();
  runtime.RemoveFrameObserver(&trace);
  runtime.RemoveFrameObserver(&program);
  int exitCode = program.exitCode;
  if (!opt.screenshotPath.empty() && opt.screenshotFrame < 0 && !SaveScreenshot(runtime.renderer(), opt.screenshotPath))
    exitCode = 1;

  if (program.stats) {
    app::RunStats& stats = *program.stats;
    stats.SetStartupMs(program.startupMs < 0.0 ? MsSinceStart() : program.startupMs);
    stats.SetFigure("heap_peak_mb", static_cast<double>(AllocCounter::PeakBytes()) / (1024.0 * 1024.0));
    stats.SetFigure("gpu_mb",
                    runtime.renderer() ? static_cast<double>(runtime.renderer()->gpuBytes()) / (1024.0 * 1024.0) : 0.0);
    stats.SetCount("objects", static_cast<int64_t>(runtime.scene().objectCount()));
    stats.SetStateHash(runtime.scene().StateHash());
    stats.SetGameJson(runtime.gameStats().ToJson());
    if (!WriteStats(opt.statsPath, stats.ToJson())) {
      std::fprintf(stderr, "zarnet: cannot write stats to %s\n", app::Escaped(opt.statsPath).c_str());
      return 1;
    }
  }
  return exitCode;
}
