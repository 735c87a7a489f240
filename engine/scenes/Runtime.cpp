#include "engine/scenes/Runtime.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/LoadingProgress.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/packages/UiInputStack.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/LoadingScreen.h"

namespace zn {

Runtime::Runtime(RuntimeDef def, SceneRegistry scenes)
    : def_(std::move(def)), scenes_(std::move(scenes)), loop_(def_.frameSeconds) {
  if (!def_.inputScript.empty() || !def_.inputScriptText.empty()) {
    auto parsed = def_.inputScript.empty() ? ScriptedInput::Parse(def_.inputScriptText, "script", error_)
                                           : ScriptedInput::Load(def_.inputScript, error_);
    if (!parsed) {
      status_ = Status::BadScript;
      return;
    }
    script_ = std::make_unique<ScriptedInput>(std::move(*parsed));
  }
  if (def_.useStore) {
    store_ = std::make_unique<PrefsStore>(def_.prefsPath);
    if (store_->status() == PrefsOpenStatus::Held || store_->status() == PrefsOpenStatus::Busy) {
      error_ = store_->StatusLine();
      status_ = Status::StoreHeld;
      return;
    }
  }
  if (def_.audio != RuntimeDef::Audio::None) {
    audio_ = std::make_unique<AudioSystem>(def_.audio == RuntimeDef::Audio::Device ? AudioOutput::Device
                                                                                   : AudioOutput::Loopback);
    if (def_.sounds) {
      sounds_ = std::make_unique<SoundBank>(SoundBank::Build());
      sounds_->Preload(*audio_);
    }
  }
  platform_ = std::make_unique<Platform>();
  PlatformOptions popt;
  popt.width = def_.width;
  popt.height = def_.height;
  popt.gl = def_.gl;
  popt.headless = def_.output == RuntimeDef::Output::Headless;
  popt.offscreen = def_.output == RuntimeDef::Output::Offscreen;
  platform_->Open(popt);
  if (def_.ui) uiInput_ = std::make_unique<UiInputStack>();
  else bareInput_ = std::make_unique<InputSystem>();
  input().state().mouseAsTouch = platform_->mode() == Platform::Mode::Window;
  if (script_) input().SetScript(script_.get());
  platform_->SetEventSink([this](const InputEvent& e) {
    if (eventTap_) eventTap_(e);
    input().Queue(e);
  });
  // A window without a script follows the real clock; every other run is repeatable.
  if (platform_->mode() == Platform::Mode::Window && !script_ && def_.frameSeconds > 0.0 && def_.realClockInWindow)
    loop_ = FrameLoop(0.0);
}

Runtime::~Runtime() {
  TearDownScene();
  // The rest goes in reverse declaration order: input, platform, sounds, audio, script, store.
}

InputSystem& Runtime::input() { return uiInput_ ? uiInput_->input() : *bareInput_; }

bool Runtime::LoadScene(std::string_view name) {
  const SceneRegistry::Entry* e = scenes_.Find(name);
  if (!e) {
    status_ = Status::NoScene;
    error_ = "unknown scene '" + std::string(name) + "' (scenes: " + scenes_.NameList() + ")";
    return false;
  }
  BuildScene(e->name, e->build);
  return status_ == Status::Ok;
}

bool Runtime::LoadScene(int buildIndex) {
  const SceneRegistry::Entry* e = scenes_.At(buildIndex);
  if (!e) {
    status_ = Status::NoScene;
    error_ = "no scene at build index " + std::to_string(buildIndex) + " (scenes: " + scenes_.NameList() + ")";
    return false;
  }
  BuildScene(e->name, e->build);
  return status_ == Status::Ok;
}

void Runtime::LoadScene(std::string name, const SceneBuilder& build) { BuildScene(std::move(name), build); }

void Runtime::TearDownScene() {
  if (!scene_) return;
  loop_.SetScene(nullptr);
  // Systems leave before the scene goes: renderer (its GL objects while the context exists),
  // animation, physics, then input and audio detach; last the scene and its objects.
  renderer_.reset();
  animation_.reset();
  physics_.reset();
  if (uiInput_) uiInput_->Detach(*scene_);
  if (bareInput_) bareInput_->Detach(*scene_);
  if (audio_) audio_->Detach();
  scene_->RemoveSystem(platform_.get());
  scene_.reset();
}

void Runtime::OpenGpu() {
  // A context that lacks something the renderer needs falls back a mode: window → offscreen →
  // headless, one line each saying what was missing. A shader that does not build is our bug.
  while (platform_->mode() != Platform::Mode::Headless) {
    std::string gpuError;
    Renderer::GpuResult r = renderer_->InitGpu(platform_->glLoader(), platform_->gles(), gpuError);
    if (r == Renderer::GpuResult::Ok) break;
    if (r == Renderer::GpuResult::ShaderError) {
      status_ = Status::ShaderError;
      error_ = gpuError;
      return;
    }
    const bool window = platform_->mode() == Platform::Mode::Window;
    LogWarning(std::string(window ? "no window rendering" : "no offscreen rendering") + ": " + gpuError + "; " +
               (window ? "rendering offscreen" : "running headless"));
    platform_->FallBack();
  }
  renderer_->SetPresentToWindow(platform_->mode() == Platform::Mode::Window);
}

void Runtime::BuildScene(std::string name, const SceneBuilder& build) {
  TearDownScene();
  scene_ = std::make_unique<Scene>(std::move(name), def_.seed);
  Scene& s = *scene_;
  if (store_) s.SetService<PrefsStore>(store_.get());
  s.SetService<GameStats>(&gameStats_);
  s.SetService<Application>(&application_);
  s.SetService<Display>(platform_.get());
  if (audio_) {
    audio_->Attach(s);
    if (sounds_) s.SetService<SoundBank>(sounds_.get());
  }
  // The renderer exists before the scene is built so the builder can set the scene's look.
  if (def_.renderer) {
    renderer_ = std::make_unique<Renderer>(s);
    OpenGpu();
    if (status_ != Status::Ok) return;
  }
  s.AddSystem(platform_.get());  // pumps window events in the input phase
  if (uiInput_) {
    uiInput_->Attach(s);
    uiInput_->QueueWindowSize(platform_->width(), platform_->height());
  } else {
    bareInput_->Attach(s);
  }
  if (def_.physics) physics_ = std::make_unique<PhysicsWorld>(s);
  if (def_.animation) animation_ = std::make_unique<AnimationSystem>(s);
  // Long work while the scene is built (a navigation mesh made from scratch) shows progress.
  std::optional<LoadingScreen> loading;
  if (renderer_) {
    loading.emplace(*platform_, *renderer_);
    s.SetService<LoadingProgress>(&loading->progress());
  }
  if (build) build(s);
  s.SetService<LoadingProgress>(nullptr);
  if (physics_) physics_->SyncTransforms();  // the static world joins physics while loading
  loop_.SetScene(&s);
}

int64_t Runtime::plannedFrames() const {
  if (def_.frames >= 0) return def_.frames;
  return platform_->mode() == Platform::Mode::Window ? -1 : def_.unattendedFrames;
}

void Runtime::AddFrameObserver(FrameObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void Runtime::RemoveFrameObserver(FrameObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Runtime::RunFrame() {
  if (!scene_) return;
  const int64_t f = framesRun_;
  for (FrameObserver* o : observers_) o->BeforeFrame(*this, f);
  if (renderer_) renderer_->SetOutputSize(platform_->width(), platform_->height());
  platform_->SetMouseLook(input().state().mouseLook);  // the game asks for it (desktop play)
  loop_.RunFrame();
  platform_->Present();
  ++framesRun_;
  for (FrameObserver* o : observers_) o->AfterFrame(*this, f);
  if (!pendingScene_.empty()) {
    std::string next = std::move(pendingScene_);
    pendingScene_.clear();
    LoadScene(next);
  }
}

int64_t Runtime::Run() {
  const int64_t frames = plannedFrames();
  const int64_t start = framesRun_;
  while (frames < 0 || framesRun_ - start < frames) {
    if (platform_->quitRequested() || application_.quitRequested() || status_ != Status::Ok) break;
    if (platform_->paused()) {  // focus lost: wait for it to come back, game time stands still
      platform_->PumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    RunFrame();
  }
  return framesRun_ - start;
}

}  // namespace zn
