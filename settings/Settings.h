#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/Display.h"

namespace zn {
class Camera;
class Dropdown;
class GameObject;
class MeshRenderer;
class Slider;
}  // namespace zn

namespace Zarnet {

class CameraHandler;
class GameManager;

/// The city's settings: reads every stored setting when the scene starts and applies it to
/// the running game (quality level and city shadows, render distance, traffic and people
/// density, effects and music volume in decibels, touch sensitivity); the settings window's
/// controls call the operations below. Everything is kept in the store.
class Settings : public zn::Component {
 public:
  /// One entry of the camera's per-layer culling list.
  struct CullEntry {
    int layer = 0;
    std::string name;
  };

  static constexpr int kDefaultGraph = 1;
  static constexpr int kDefaultPeople = 20;
  static constexpr float kDefaultVolumeDb = -5.0f;
  static constexpr float kDefaultSensitivity = 0.01f;
  /// What the mixer reads as silence.
  static constexpr float kSilenceDb = -80.0f;

  zn::Weak<CameraHandler> camHandler;
  zn::Weak<GameManager> gm;
  zn::Weak<zn::GameObject> settings;
  /// The camera whose per-layer distances follow "Rend".
  zn::Weak<zn::Camera> cam;
  std::vector<CullEntry> cullLayers;
  zn::Weak<zn::GameObject> city;
  zn::Weak<zn::Dropdown> graph;
  zn::Weak<zn::Slider> sens, music, SFX, humTraf;
  /// Desktop: "Window"/"Fullscreen" and the windowed size, applied at once; the sizes offered
  /// are `resolutions` (filled by Init from the display).
  zn::Weak<zn::Dropdown> windowMode, resolution;
  std::vector<zn::PixelSize> resolutions;
  float SFXvolume = kDefaultVolumeDb;
  std::vector<zn::Weak<zn::MeshRenderer>> renderCity;
  float mVehTraf = 0, mHumTraf = 0, mRend = 0;
  int mGraph = kDefaultGraph;
  /// Raised after the people density changed, so the spawners re-balance the population.
  zn::Event<int> peopleDensityChanged;

  /// Reads the store and applies graphics, sensitivity and people density; called by the
  /// game manager's set-up before the first frame.
  void Init();
  /// Volumes from the store onto the mixer, and the sliders show them.
  void OnStart() override;

  void GraphLevel(int value);
  /// Cull distance in metres of every listed layer but "Back"; stored as "Rend".
  void RenderDistance(float f);
  /// Traffic cars kept alive; stored truncated as "TrV".
  void TrafficVehicle(float i);
  /// Zombies and people kept alive; stored truncated as "TrP".
  void TrafficPeople(float i);
  /// Effects volume in dB: the interface at once, the game's effects when play resumes.
  void SFXVolume(float f);
  void MusicVolume(float f);
  void TouchSensitivity(float f);
  /// 0 windowed, 1 desktop fullscreen, at once; stored as "Window".
  void WindowMode(int value);
  /// The windowed size `resolutions[index]`, at once; stored as "Res".
  void Resolution(int index);
  /// Follows a window mode changed outside the window (F11): shown and stored.
  void OnFrame() override;
  /// Effects back at the chosen volume (the pause menu silences them while open).
  void SFXVolumeInGame();
  void OpenSettings();
  /// Applies the graphics level and people density chosen in the window, then closes it.
  void SaveChange();
  /// Puts the window's graphics level and people density back as they were, then closes it.
  void Cancel();
  /// Bound to controls; nothing happens until SaveChange.
  void GraphLevelBtn(int) {}
  void RenderDistanceBtn(float) {}
  void TrafficVehicleBtn(float) {}
  void TrafficPeopleBtn(float) {}

 private:
  void ApplyGraph(int value);
  void SetMixer(const char* group, float db);
  void Click();
  void Report();
  void ShowDisplay();
  zn::Display* display() const;
};

}  // namespace Zarnet
