#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <memory>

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
#include "engine/input/InputSystem.h"
#include "engine/ui/Slider.h"
#include "settings/SettingsWindow.h"
#include "tests/prefs/TempDir.h"

namespace Zarnet {
namespace {

// The city's settings on a small stage: a store on a temp file, the loopback mixer, a
// visibility-only renderer, three city boxes, a camera with a culling list and the window's
// controls.
struct SettingsStage {
  explicit SettingsStage(const std::string& file, const std::function<void(zn::PrefsStore&)>& before = {}) {
    prefs = std::make_unique<zn::PrefsStore>(file);
    if (before) before(*prefs);
    scene.SetService<zn::PrefsStore>(prefs.get());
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
    settings->cullLayers = {{0, "Default"}, {4, "Back"}, {9, "Characters"}};
    zn::GameObject* window = scene.CreateObject("SettingsWindow");
    settings->settings = window;
    auto* graph = scene.CreateObject("Graph", &window->transform())->AddComponent<zn::Dropdown>();
    graph->options = {"Low", "Medium", "High", "Ultra"};
    settings->graph = graph;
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
    window->SetActive(false);
    scene.EndBatch();
    settings->Init();
  }
  ~SettingsStage() { audio.Detach(); }
  float Mixer(const char* name) const {
    float db = 99;
    audio.mixer().GetFloat(name, db);
    return db;
  }
  int Shadowing() const {
    int n = 0;
    for (auto* b : boxes) n += b->castShadows;
    return n;
  }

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

TEST(Settings, FreshInstallationStartsAtMediumWithoutCityShadowsAndDefaultVolumes) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.loop.RunFrame();
  EXPECT_EQ(st.renderer->settings().qualityLevel, 1);
  EXPECT_EQ(st.Shadowing(), 0);
  EXPECT_EQ(st.gm->maxZombie, 20);
  EXPECT_FLOAT_EQ(st.cam->rotateSpeed, 0.01f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -5.0f);
  EXPECT_FLOAT_EQ(st.Mixer("UI"), -5.0f);
  EXPECT_FLOAT_EQ(st.Mixer("Music"), -5.0f);
}

TEST(Settings, ChangedSettingsSurviveARestart) {
  zn::test::TempDir dir;
  {
    SettingsStage st(dir.File("p.sqlite"));
    st.loop.RunFrame();
    st.settings->GraphLevel(3);
    st.settings->TrafficPeople(7.0f);
    st.settings->SFXVolume(-20.0f);
    st.settings->MusicVolume(-30.0f);
    st.settings->TouchSensitivity(0.03f);
  }
  SettingsStage again(dir.File("p.sqlite"));
  again.loop.RunFrame();
  EXPECT_EQ(again.renderer->settings().qualityLevel, 3);
  EXPECT_EQ(again.Shadowing(), 3);
  EXPECT_EQ(again.gm->maxZombie, 7);
  EXPECT_FLOAT_EQ(again.cam->rotateSpeed, 0.03f);
  EXPECT_FLOAT_EQ(again.Mixer("SFX"), -20.0f);
  EXPECT_FLOAT_EQ(again.Mixer("UI"), -20.0f);
  EXPECT_FLOAT_EQ(again.Mixer("Music"), -30.0f);
  EXPECT_EQ(again.settings->graph.get()->value(), 3);
  EXPECT_FLOAT_EQ(again.settings->humTraf.get()->value(), 7.0f);
}

TEST(Settings, CancelPutsTheWindowBackWithoutApplyingAndSaveApplies) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.settings->OpenSettings();
  EXPECT_TRUE(st.settings->settings.get()->activeSelf());
  st.settings->graph.get()->SetValue(3);
  st.settings->humTraf.get()->SetValue(40);
  st.settings->Cancel();
  EXPECT_FALSE(st.settings->settings.get()->activeSelf());
  EXPECT_EQ(st.settings->graph.get()->value(), 1);
  EXPECT_FLOAT_EQ(st.settings->humTraf.get()->value(), 20.0f);
  EXPECT_EQ(st.renderer->settings().qualityLevel, 1);
  EXPECT_EQ(st.gm->maxZombie, 20);
  st.settings->OpenSettings();
  st.settings->graph.get()->SetValue(0);
  st.settings->humTraf.get()->SetValue(12.9f);
  st.settings->SaveChange();
  EXPECT_EQ(st.renderer->settings().qualityLevel, 0);
  EXPECT_EQ(st.prefs->GetInt("Graph", -1), 0);
  EXPECT_EQ(st.gm->maxZombie, 12);  // 12.9 people truncates to 12
  EXPECT_EQ(st.prefs->GetInt("TrP", -1), 12);
}

TEST(Settings, CityShadowsOnlyAtTheTwoRichestLevels) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  const struct {
    int level, shadowing;
  } table[] = {{2, 3}, {0, 0}, {3, 3}, {1, 0}, {7, 0}};  // 7 is no level: renderers stay as they were
  for (const auto& row : table) {
    st.settings->GraphLevel(row.level);
    EXPECT_EQ(st.Shadowing(), row.shadowing) << "level " << row.level;
    EXPECT_EQ(st.prefs->GetInt("Graph", -1), row.level);
  }
}

TEST(Settings, EffectsVolumeReachesTheGameOnlyWhenPlayResumes) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.loop.RunFrame();
  st.audio.mixer().SetFloat("SFX", Settings::kSilenceDb);  // the pause menu silences effects
  st.settings->SFXVolume(-12.0f);
  EXPECT_FLOAT_EQ(st.Mixer("UI"), -12.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);
  st.settings->SFXVolumeInGame();
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -12.0f);
  EXPECT_FLOAT_EQ(st.prefs->GetFloat("SFX", 0), -12.0f);
}

TEST(Settings, DensityAndDistanceStoreWholeNumbersAndSkipTheBackdrop) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  int told = -1;
  st.settings->peopleDensityChanged.Subscribe([&](int n) { told = n; });
  st.gm->currentZombie = 10;
  st.settings->TrafficPeople(3.7f);
  EXPECT_EQ(told, 3);
  EXPECT_TRUE(st.gm->needDestroyBody);  // 10 alive, 3 wanted: the spawner thins them out
  st.settings->TrafficVehicle(8.99f);
  EXPECT_EQ(st.gm->maxVehicle, 8);
  EXPECT_EQ(st.prefs->GetInt("TrV", -1), 8);
  st.settings->RenderDistance(180.0f);
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[0], 180.0f);
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[9], 180.0f);
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[4], 50.0f);
  EXPECT_FLOAT_EQ(st.prefs->GetFloat("Rend", 0), 180.0f);
}

TEST(SettingsWindow, EscapePausesAndSilencesEffectsAndClosingResumesAtTheChosenVolume) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  zn::InputSystem input;
  input.Attach(st.scene);
  auto* window = st.scene.CreateObject("Window")->AddComponent<SettingsWindow>();
  window->settings = st.settings;
  auto press = [&](bool escape) {
    zn::InputEvent down;
    down.type = escape ? zn::InputEvent::Type::KeyDown : zn::InputEvent::Type::GamepadButtonDown;
    down.key = zn::Key::Escape;
    down.button = zn::kPadStart;
    input.Queue(down);
    st.loop.RunFrame();
    zn::InputEvent up = down;
    up.type = escape ? zn::InputEvent::Type::KeyUp : zn::InputEvent::Type::GamepadButtonUp;
    input.Queue(up);
    st.loop.RunFrame();
  };
  st.loop.RunFrame();
  press(true);
  EXPECT_TRUE(window->isOpen());
  EXPECT_TRUE(st.settings->settings.get()->activeSelf());
  EXPECT_EQ(st.scene.time().timeScale, 0.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);
  EXPECT_FALSE(input.state().mouseLook);
  st.settings->SFXVolume(-15.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);  // effects stay silent while the window is open
  press(false);                              // the gamepad's Start closes it again
  EXPECT_FALSE(window->isOpen());
  EXPECT_FALSE(st.settings->settings.get()->activeSelf());
  EXPECT_EQ(st.scene.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -15.0f);
  input.Detach(st.scene);
}

}  // namespace
}  // namespace Zarnet
