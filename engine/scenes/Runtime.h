#pragma once
// The runtime: every run of the game, a test fixture, a benchmark or a build tool is one
// Runtime made from one RuntimeDef. It owns the systems of the run and builds and tears them
// down in one declared order (see the member list below; destruction is its reverse).
//
// Layering: engine/scenes sits on top of the engine modules, platform included
// (core ← prefs, physics, nav, anim, render, ui, input, audio ← packages ← platform ← scenes):
// a runtime that opens the window must link it. Nothing in engine/ below it links scenes.
//
// Per-frame hook: `AddFrameObserver` registers an observer whose BeforeFrame/AfterFrame run
// around every frame `Run` or `RunFrame` runs (statistics, screenshots, a per-frame trace).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameStats.h"
#include "engine/input/InputEvent.h"
#include "engine/scenes/RuntimeDef.h"
#include "engine/scenes/SceneRegistry.h"

namespace zn {

class AnimationSystem;
class AudioSystem;
class InputSystem;
class PhysicsWorld;
class PrefsStore;
class Renderer;
class Scene;
class ScriptedInput;
class SoundBank;
class UiInputStack;
class Runtime;

/// Called around each frame of a run. Observers are not owned; remove before destroying one.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  /// Before frame `frame` (0-based) runs; the scene and renderer may be adjusted.
  virtual void BeforeFrame(Runtime&, int64_t /*frame*/) {}
  /// After frame `frame` ran and was presented.
  virtual void AfterFrame(Runtime&, int64_t /*frame*/) {}
};

class Runtime {
 public:
  enum class Status : uint8_t {
    Ok,
    BadScript,    ///< the input script could not be read (error() says why); exit 2
    StoreHeld,    ///< the store is held by another copy or locked by another program (error() says so); exit 1
    ShaderError,  ///< a shader did not build: our bug; exit 1
    NoScene,      ///< the scene asked for is not registered; exit 2
  };

  /// Opens the store, audio, the platform and input as `def` says. Check status() after.
  Runtime(RuntimeDef def, SceneRegistry scenes = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Status status() const { return status_; }
  const std::string& error() const { return error_; }
  const RuntimeDef& def() const { return def_; }
  const SceneRegistry& scenes() const { return scenes_; }

  /// Tears down the active scene (if any) and builds the named or indexed one, reporting the
  /// build's progress to the loading screen. False (status NoScene) when unknown.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  /// Same with a builder that is not registered (tests build small scenes this way).
  void LoadScene(std::string name, const SceneBuilder& build);
  /// Asks for a switch at the end of the current frame (safe inside any callback).
  void RequestScene(std::string name) { pendingScene_ = std::move(name); }

  /// One frame: observers' BeforeFrame, the frame, present, observers' AfterFrame, then a
  /// requested scene switch.
  void RunFrame();
  /// Runs def().frames frames (or until the window closes); returns how many ran.
  int64_t Run();
  /// The frame count `Run` aims for (-1: until the window closes).
  int64_t plannedFrames() const;
  int64_t framesRun() const { return framesRun_; }

  void AddFrameObserver(FrameObserver* observer);
  void RemoveFrameObserver(FrameObserver* observer);
  /// Sees every window event before input does (the program's own keys).
  void SetEventTap(std::function<void(const InputEvent&)> tap) { eventTap_ = std::move(tap); }

  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }
  FrameLoop& loop() { return loop_; }
  Platform& platform() { return *platform_; }
  /// nullptr when the def turned them off.
  Renderer* renderer() { return renderer_.get(); }
  PhysicsWorld* physics() { return physics_.get(); }
  AnimationSystem* animation() { return animation_.get(); }
  AudioSystem* audio() { return audio_.get(); }
  PrefsStore* store() { return store_.get(); }
  UiInputStack* uiInput() { return uiInput_.get(); }
  InputSystem& input();
  GameStats& gameStats() { return gameStats_; }
  Application& application() { return application_; }
  const ScriptedInput* script() const { return script_.get(); }
  /// True when the run follows the virtual clock (every run but an unscripted window).
  bool virtualClock() const { return loop_.virtualClock(); }

 private:
  void OpenGpu();
  void TearDownScene();
  void BuildScene(std::string name, const SceneBuilder& build);

  RuntimeDef def_;
  SceneRegistry scenes_;
  Status status_ = Status::Ok;
  std::string error_;
  // --- owned for the whole run, built in this order, destroyed in reverse ---
  GameStats gameStats_;                     // the subsystems' counters; outlive every scene
  Application application_;                 // the game's requests to the program (quit)
  std::unique_ptr<PrefsStore> store_;       // the save store, shared by every scene
  std::unique_ptr<ScriptedInput> script_;   // scripted controls (replace the player's hands)
  std::unique_ptr<AudioSystem> audio_;      // sound device or loopback
  std::unique_ptr<SoundBank> sounds_;       // the game's synthesised sounds
  std::unique_ptr<Platform> platform_;      // window / offscreen GL / nothing
  std::unique_ptr<UiInputStack> uiInput_;   // input + UI routing (def.ui)
  std::unique_ptr<InputSystem> bareInput_;  // input alone (!def.ui)
  FrameLoop loop_;
  // --- owned per scene, built in this order on load, destroyed in reverse on switch ---
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AnimationSystem> animation_;

  std::vector<FrameObserver*> observers_;
  std::function<void(const InputEvent&)> eventTap_;
  std::string pendingScene_;
  int64_t framesRun_ = 0;
};

}  // namespace zn
