/*
 * Builds a Settings component with everything it acts on, so that tests can call a setting and
 * read its effect from the renderer, mixer, camera, game manager or store. The constructor opens
 * the store, attaches the systems to the scene, creates and connects the objects in one batch, and
 * calls Init last. Two stages made one after the other on the same file act as a restart. The
 * helpers read results back from the mixer and the boxes.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/CameraHandler.h"
#include "core/GameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "settings/Settings.h"
#include "tests/prefs/TempDir.h"

namespace Zarnet {

// The city's settings on a small stage: a store on a temp file, the loopback mixer, a
// visibility-only renderer, three city boxes, a camera with a culling list and the window's
// controls.
struct SettingsStage {
  // The before function may change the store before any component can read it, to prepare stored
  // values. Without a display the scene simply gets no such service.
  explicit SettingsStage(const std::string& file, const std::function<void(zn::PrefsStore&)>& before = {},
                         zn::Display* display = nullptr) {
    prefs = std::make_unique<zn::PrefsStore>(file);
    if (before) before(*prefs);
    scene.SetService<zn::PrefsStore>(prefs.get());
    if (display) scene.SetService<zn::Display>(display);
    audio.Attach(scene);
    renderer = std::make_unique<zn::Renderer>(scene);
    loop.SetScene(&scene);
    scene.BeginBatch();
    zn::GameObject* city = scene.CreateObject("City");
    for (int i = 0; i < 3; ++i) {
      zn::GameObject* b = scene.CreateObject("Building", &city->transform());
      boxes.push_back(b->AddComponent<zn::MeshRenderer>(zn::meshgen::Box(zn::Vec3(1.0f)), nullptr));
    }
    camera = scene.CreateObject("Main Camera")->AddComponent<zn::Camera>();
    camera->layerCullDistances[4] = 50.0f;  // "Back": the far backdrop keeps its distance
    zn::GameObject* mgr = scene.CreateObject("GameManager");
    cam = scene.CreateObject("CameraRig")->AddComponent<CameraHandler>();
    settings = mgr->AddComponent<Settings>();
    gm = mgr->AddComponent<GameManager>();
    settings->gm = gm;
    settings->camHandler = cam;
    settings->city = city;
    settings->cam = camera;
    // "Back" is listed with the others on purpose: RenderDistance has to leave it alone by itself.
    settings->cullLayers = {{0, "Default"}, {4, "Back"}, {9, "Characters"}};
    zn::GameObject* window = scene.CreateObject("SettingsWindow");
    settings->settings = window;
    auto* graph = scene.CreateObject("Graph", &window->transform())->AddComponent<zn::Dropdown>();
    // The position of an option is its level, so "Medium" is 1.
    graph->options = {"Low", "Medium", "High", "Ultra"};
    settings->graph = graph;
    auto* mode = scene.CreateObject("WindowMode", &window->transform())->AddComponent<zn::Dropdown>();
    mode->options = {"Window", "Fullscreen"};
    settings->windowMode = mode;
    settings->resolution = scene.CreateObject("Resolution", &window->transform())->AddComponent<zn::Dropdown>();
    // The range is set before Init gives the slider a value. The volumes run from -80 to 0 dB, and
    // -80 is also the level used for silence.
    auto slider = [&](const char* name, float lo, float hi) {
      auto* s = scene.CreateObject(name, &window->transform())->AddComponent<zn::Slider>();
      s->minValue = lo;
      s->maxValue = hi;
      return s;
    };
    settings->humTraf = slider("People", 0, 60);
    settings->SFX = slider("SFX", -80, 0);
    settings->music = slider("Music", -80, 0);
    settings->sens = slider("Sens", 0.002f, 0.05f);
    // The window starts closed, so Init has to fill in controls that are not active.
    window->SetActive(false);
    scene.EndBatch();
    // Called by hand after the batch, when every reference is set. Some tests never run a frame
    // and rely on the settings being in force from here.
    settings->Init();
  }
  // Matches the Attach in the constructor and runs before any member is destroyed, while the scene
  // still exists.
  ~SettingsStage() { audio.Detach(); }
  float Mixer(const char* name) const {
    // 99 lies outside the volume range, so a name the mixer doesn't fill in can't pass for a real
    // level.
    float db = 99;
    audio.mixer().GetFloat(name, db);
    return db;
  }
  // Adds up the flags of the boxes: 0 when none casts a shadow, 3 when all do.
  int Shadowing() const {
    int n = 0;
    for (auto* b : boxes) n += b->castShadows;
    return n;
  }

  // Declared first and so destroyed last, after the renderer, the audio and the loop that work on
  // it. The raw pointers below refer to components living in this scene.
  zn::Scene scene{"settings", 3};
  std::unique_ptr<zn::PrefsStore> prefs;
  zn::AudioSystem audio{zn::AudioOutput::Loopback};
  std::unique_ptr<zn::Renderer> renderer;
  zn::FrameLoop loop{1.0 / 60.0};
  std::vector<zn::MeshRenderer*> boxes;
  zn::Camera* camera = nullptr;
  CameraHandler* cam = nullptr;
  GameManager* gm = nullptr;
  Settings* settings = nullptr;
};

}  // namespace Zarnet
