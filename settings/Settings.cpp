/*
 * Connects the settings window to the game and the preference store. Init and OnStart load stored
 * values into the game and the widgets; the change handlers apply a new value and save it, and
 * several then report the live state to the statistics. Graphics level and people density also
 * have a staged path: OpenSettings remembers the widgets, SaveChange applies them and Cancel puts
 * them back. The game objects, widgets and services used are optional, and a missing one just
 * skips its part.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <cmath>

#include "character/CameraHandler.h"
#include "core/GameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "settings/AudioManager.h"
#include "settings/DisplaySettings.h"

namespace Zarnet {

namespace {
zn::PrefsStore* Store(const zn::Component& c) { return c.scene().Service<zn::PrefsStore>(); }
// Drops the fraction toward zero, 12.9 to 12. NaN and infinity become 0, because converting them
// to int is undefined.
int Truncate(float v) { return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0; }
}  // namespace

void Settings::Init() {
  // Emptied first so that a second Init does not list the same renderers twice. It must be
  // refilled before ApplyGraph below, which sets shadows through this list.
  renderCity.clear();
  if (zn::GameObject* root = city.get()) {
    std::vector<zn::MeshRenderer*> found;
    root->GetComponentsInChildren<zn::MeshRenderer>(found, true);
    for (zn::MeshRenderer* r : found) renderCity.emplace_back(r);
  }
  zn::PrefsStore* store = Store(*this);
  const float sensitivity = store ? store->GetFloat("Sens", kDefaultSensitivity) : kDefaultSensitivity;
  if (CameraHandler* ch = camHandler.get()) ch->rotateSpeed = sensitivity;
  if (zn::Slider* s = sens.get()) s->SetValue(sensitivity, false);
  const int people = store ? store->GetInt("TrP", kDefaultPeople) : kDefaultPeople;
  // The limit is set directly here, without the event and the TooManyZombie call that
  // TrafficPeople makes for a change during play.
  if (GameManager* g = gm.get()) g->maxZombie = people;
  if (zn::Slider* s = humTraf.get()) s->SetValue(static_cast<float>(people), false);
  const int level = store ? store->GetInt("Graph", kDefaultGraph) : kDefaultGraph;
  if (zn::Dropdown* d = graph.get()) d->SetValue(level, false);
  ApplyGraph(level);
  // The window's mode and size were put on the display from the store when the program
  // started; the window shows them as they are.
  ShowDisplay();
  Report();
}

zn::Display* Settings::display() const { return scene().Service<zn::Display>(); }

void Settings::ShowDisplay() {
  zn::Display* d = display();
  if (!d) return;
  // The dropdown's options are rebuilt from this same list in the same order, so option i is
  // resolutions[i] when Resolution receives an index.
  resolutions = ResolutionChoices(*d);
  if (zn::Dropdown* w = windowMode.get()) w->SetValue(d->fullscreen() ? 1 : 0, false);
  if (zn::Dropdown* r = resolution.get()) {
    r->options.clear();
    for (zn::PixelSize size : resolutions) r->options.push_back(zn::FormatPixelSize(size));
    // ResolutionChoices has put the present size into the list if it was absent, so the search
    // finds an entry.
    const auto at = std::find(resolutions.begin(), resolutions.end(), d->windowSize());
    r->SetValue(static_cast<int>(at - resolutions.begin()), false);
  }
}

void Settings::WindowMode(int value) {
  // Only the two modes that StoredDisplay accepts at the next start may reach the display and the
  // store.
  if (value != 0 && value != 1) return;
  if (zn::Display* d = display()) d->SetFullscreen(value == 1);
  if (zn::PrefsStore* store = Store(*this)) store->SetInt(kWindowKey, value);
  Report();
}

void Settings::Resolution(int index) {
  // Until ShowDisplay has filled the list it is empty, and any index is ignored.
  if (index < 0 || index >= static_cast<int>(resolutions.size())) return;
  const zn::PixelSize size = resolutions[static_cast<size_t>(index)];
  if (zn::Display* d = display()) d->SetWindowSize(size);
  // Saved as text rather than as an index, since the list can differ from one display or run to
  // the next.
  if (zn::PrefsStore* store = Store(*this)) store->SetString(kResolutionKey, zn::FormatPixelSize(size));
  Report();
}

void Settings::OnFrame() {
  zn::Display* d = display();
  zn::Dropdown* w = windowMode.get();
  // Catches a mode change that did not come through the dropdown. When the two agree, as on most
  // frames, nothing is written; otherwise the widget follows the display and the new mode is
  // saved.
  if (!d || !w || w->value() == (d->fullscreen() ? 1 : 0)) return;
  w->SetValue(d->fullscreen() ? 1 : 0, false);
  if (zn::PrefsStore* store = Store(*this)) store->SetInt(kWindowKey, d->fullscreen() ? 1 : 0);
  Report();
}

void Settings::OnStart() {
  zn::PrefsStore* store = Store(*this);
  SFXvolume = store ? store->GetFloat("SFX", kDefaultVolumeDb) : kDefaultVolumeDb;
  const float musicDb = store ? store->GetFloat("Music", kDefaultVolumeDb) : kDefaultVolumeDb;
  // One stored value feeds both the effects and the interface groups at start; music has its own.
  SetMixer("SFX", SFXvolume);
  SetMixer("UI", SFXvolume);
  SetMixer("Music", musicDb);
  if (zn::Slider* s = SFX.get()) s->SetValue(SFXvolume, false);
  if (zn::Slider* s = music.get()) s->SetValue(musicDb, false);
}

void Settings::ApplyGraph(int value) {
  if (auto* r = scene().Service<zn::Renderer>()) r->settings().qualityLevel = value;
  // The city's buildings and props cast shadows only at the two richest levels.
  if (value == 0 || value == 1 || value == 2 || value == 3)
    for (auto& w : renderCity)
      if (zn::MeshRenderer* r = w.get()) r->castShadows = value >= 2;
}

void Settings::GraphLevel(int value) {
  ApplyGraph(value);
  if (zn::PrefsStore* store = Store(*this)) store->SetInt("Graph", value);
  Report();
}

void Settings::RenderDistance(float f) {
  if (zn::Camera* c = cam.get())
    for (const CullEntry& e : cullLayers)
      if (e.name != "Back" && e.layer >= 0 && e.layer < 32) c->layerCullDistances[static_cast<size_t>(e.layer)] = f;
  if (zn::PrefsStore* store = Store(*this)) store->SetFloat("Rend", f);
}

void Settings::TrafficVehicle(float i) {
  const int n = Truncate(i);
  if (GameManager* g = gm.get()) g->maxVehicle = n;
  if (zn::PrefsStore* store = Store(*this)) store->SetInt("TrV", n);
  Report();
}

void Settings::TrafficPeople(float i) {
  const int n = Truncate(i);
  if (GameManager* g = gm.get()) {
    // The new limit is in place before the listeners and TooManyZombie run, so either can already
    // read it.
    g->maxZombie = n;
    peopleDensityChanged.Invoke(n);
    g->TooManyZombie();
  }
  if (zn::PrefsStore* store = Store(*this)) store->SetInt("TrP", n);
  Report();
}

void Settings::SFXVolume(float f) {
  // Only the interface group follows the slider at once. The effects group keeps its old level
  // until SFXVolumeInGame applies the value remembered here.
  SFXvolume = f;
  if (zn::PrefsStore* store = Store(*this)) store->SetFloat("SFX", f);
  SetMixer("UI", f);
}

void Settings::MusicVolume(float f) {
  SetMixer("Music", f);
  if (zn::PrefsStore* store = Store(*this)) store->SetFloat("Music", f);
}

void Settings::TouchSensitivity(float f) {
  if (CameraHandler* ch = camHandler.get()) ch->rotateSpeed = f;
  if (zn::PrefsStore* store = Store(*this)) store->SetFloat("Sens", f);
}

void Settings::SFXVolumeInGame() { SetMixer("SFX", SFXvolume); }

void Settings::OpenSettings() {
  // Cancel restores these two values. Volumes, sensitivity and the window settings are not
  // remembered, so their changes survive a cancel.
  if (zn::Slider* s = humTraf.get()) mHumTraf = s->value();
  if (zn::Dropdown* d = graph.get()) mGraph = d->value();
  if (zn::GameObject* w = settings.get()) w->SetActive(true);
  Click();
}

void Settings::SaveChange() {
  // Both handlers run even if nothing was changed, so the store is rewritten and the people limit
  // enforced on each save.
  if (zn::Dropdown* d = graph.get()) GraphLevel(d->value());
  if (zn::Slider* s = humTraf.get()) TrafficPeople(s->value());
  if (zn::GameObject* w = settings.get()) w->SetActive(false);
  Click();
}

void Settings::Cancel() {
  // Puts back the widgets alone; the renderer, the people limit and the store are not touched
  // here.
  if (zn::Dropdown* d = graph.get()) d->SetValue(mGraph, false);
  if (zn::Slider* s = humTraf.get()) s->SetValue(mHumTraf, false);
  if (zn::GameObject* w = settings.get()) w->SetActive(false);
  Click();
}

void Settings::SetMixer(const char* group, float db) {
  if (auto* audio = scene().Service<zn::AudioSystem>()) audio->mixer().SetFloat(group, db);
}

void Settings::Click() {
  if (AudioManager* am = scene().Service<AudioManager>()) am->Click();
}

void Settings::Report() {
  auto* gs = scene().Service<zn::GameStats>();
  if (!gs) return;
  // Figures are read back from the renderer, game manager and display instead of from the widgets,
  // so they show what is in force; a missing source leaves its figures unset by this call.
  if (auto* r = scene().Service<zn::Renderer>()) gs->Set("quality_level", r->settings().qualityLevel);
  if (GameManager* g = gm.get()) {
    gs->Set("max_zombie", g->maxZombie);
    gs->Set("max_vehicle", g->maxVehicle);
  }
  if (zn::Display* d = display()) {
    gs->Set("fullscreen", d->fullscreen() ? 1 : 0);
    gs->Set("window_width", d->windowSize().width);
    gs->Set("window_height", d->windowSize().height);
  }
}

}  // namespace Zarnet
