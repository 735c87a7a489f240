#pragma once
// A small city-less stage for the game layer: ground, physics, input, a store on a temp file,
// and the player with its controller, input handler, camera rig and player manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "core/PlayerManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/InterpolatedTransform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/scenes/Runtime.h"

namespace Zarnet::testing {

inline std::string TempPrefsPath() {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("zarnet-game-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(dir);
  return (dir / "prefs.sqlite").string();
}

/// The runtime a stage runs on: headless, 50 frames a second unless told (one physics step per frame),
/// seed 5, physics and bare input, a store on `prefsPath` (a fresh temp file when empty), no
/// renderer or sound.
inline std::unique_ptr<zn::Runtime> MakeStageRuntime(const std::string& prefsPath = {}, int framesPerSecond = 50) {
  zn::RuntimeDef def;
  def.frameSeconds = 1.0 / framesPerSecond;
  def.seed = 5;
  def.useStore = true;
  def.prefsPath = prefsPath.empty() ? TempPrefsPath() : prefsPath;
  def.audio = zn::RuntimeDef::Audio::None;
  def.renderer = false;
  def.animation = false;
  def.ui = false;
  auto rt = std::make_unique<zn::Runtime>(def);
  rt->LoadScene("stage", {});
  return rt;
}

struct GameStage {
  std::string ownStore;                  // the temp store made for this stage ("" when given one)
  std::unique_ptr<zn::Runtime> runtime;  // owns everything below; built first, gone last
  zn::Scene& scene;
  zn::FrameLoop& loop;
  zn::PrefsStore* prefs = nullptr;
  zn::PhysicsWorld* physics = nullptr;
  zn::InputSystem& input;
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  StatesManager* player = nullptr;
  InputHandler* ih = nullptr;
  CameraHandler* cam = nullptr;
  zn::GameObject* spawn = nullptr;

  /// Builds everything; `beforeStart` may write the store before the player starts up; the
  /// store lives at `prefsPath` when given; the clock runs `framesPerSecond`.
  explicit GameStage(const std::function<void(zn::PrefsStore&)>& beforeStart = {}, const std::string& prefsPath = {},
                     int framesPerSecond = 50)
      : ownStore(prefsPath.empty() ? TempPrefsPath() : std::string()),
        runtime(MakeStageRuntime(prefsPath.empty() ? ownStore : prefsPath, framesPerSecond)), scene(runtime->scene()), loop(runtime->loop()), input(runtime->input()) {
    prefs = runtime->store();
    physics = runtime->physics();
    if (beforeStart) beforeStart(*prefs);

    scene.BeginBatch();
    zn::GameObject* ground = scene.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<zn::BoxCollider>(zn::Vec3(200, 1, 200));

    zn::GameObject* p = scene.CreateObject("player");
    p->SetTag("GG");
    p->SetLayer(kPlayerLayer);
    auto* rb = p->AddComponent<zn::Rigidbody>();
    rb->SetMass(70);
    p->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
    player = p->AddComponent<StatesManager>();
    spawn = scene.CreateObject("respPlayer");
    spawn->transform().SetPosition({5, 0.05f, 5});

    zn::GameObject* rig = scene.CreateObject("CameraRig");
    cam = rig->AddComponent<CameraHandler>();
    zn::GameObject* pivot = scene.CreateObject("pivot", &rig->transform());
    zn::GameObject* camTrans = scene.CreateObject("camTrans", &pivot->transform());
    camTrans->transform().SetLocalPosition({0, 0, -3});
    camTrans->AddComponent<zn::InterpolatedTransform>();  // as the city's rig: drawn between steps
    zn::GameObject* obst = scene.CreateObject("camObst", &camTrans->transform());
    cam->pivot = pivot;
    cam->camTrans = camTrans;
    cam->camObst = obst;
    cam->mainCamera = obst->AddComponent<zn::Camera>();

    zn::GameObject* mgr = scene.CreateObject("GameManager");
    gm = mgr->AddComponent<GameManager>();
    gm->playerCamera = cam;
    pm = mgr->AddComponent<PlayerManager>();
    pm->player = player;
    pm->respPlayer = spawn;
    ih = mgr->AddComponent<InputHandler>();
    ih->states = player;
    ih->camHandler = cam;
    ih->p_manager = pm;
    pm->ih = ih;
    cam->isAiming = ih->p_references->isAiming;
    cam->isCrouching = ih->p_references->isCrouching;
    cam->isScope = ih->p_references->isScope;
    cam->isLeftPivot = ih->p_references->isLeftPivot;
    scene.EndBatch();
  }

  ~GameStage() {
    runtime.reset();  // the store is closed before its folder goes
    if (!ownStore.empty()) std::filesystem::remove_all(std::filesystem::path(ownStore).parent_path());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  zn::VirtualInput& controls() { return input.controls(); }
  void Axis(const char* name, float v) {
    controls().SetAxis(controls().Id(name), zn::VirtualInput::kScript, v);
  }
  /// Holds or releases a named button from the next frame on (a press counts in that frame).
  void Hold(const char* name, bool held) {
    controls().BeginFrame(scene.time().frameCount);
    controls().SetHeld(controls().Id(name), zn::VirtualInput::kScript, held);
  }
};

}  // namespace Zarnet::testing
