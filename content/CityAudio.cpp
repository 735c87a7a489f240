/*
 * Builds the AudioManager object under the given parent and wires it up: one child source per
 * role, each assigned to a mixer group, plus clip lists taken from the scene's SoundBank service.
 * The bank must be registered before the call, because clips are fetched here once.
 */
#include "content/CityAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "settings/AudioManager.h"

namespace zn::content {

namespace {
AudioSource* Source(GameObject& parent, const char* name, AudioMixerGroup group, ClipRef clip, bool loop) {
  GameObject* o = parent.scene().CreateObject(name, &parent.transform());
  auto* s = o->AddComponent<AudioSource>();
  s->outputAudioMixerGroup = group;
  s->clip = std::move(clip);
  s->loop = loop;
  s->priority = group == AudioMixerGroup::Music ? 0 : 64;  // music and the interface are never cut
  return s;
}
}  // namespace

void BuildCityAudio(GameObject& managers) {
  Scene& scene = managers.scene();
  const SoundBank* bank = scene.Service<SoundBank>();
  // Without a bank this yields null clips, so the sources and their settings are still created.
  auto clip = [bank](const char* name) { return bank ? bank->Get(name) : nullptr; };
  GameObject* root = scene.CreateObject("AudioManager", &managers.transform());
  auto* am = root->AddComponent<Zarnet::AudioManager>();
  am->action = Source(*root, "Action", AudioMixerGroup::UI, nullptr, false);
  am->music = Source(*root, "Music", AudioMixerGroup::Music, nullptr, false);
  am->menuMus = Source(*root, "MenuMusic", AudioMixerGroup::Music, clip("music_menu"), true);
  am->text = Source(*root, "Typing", AudioMixerGroup::UI, clip("typing"), true);
  am->policeSiren = Source(*root, "Siren", AudioMixerGroup::SFX, clip("siren"), true);
  // Positional one-shots: fully 3-D, heard across a block, gone by two.
  AudioSource* positional = Source(*root, "OneShotTemplate", AudioMixerGroup::SFX, nullptr, false);
  // Action, music and typing sources keep the default blend; only this one is placed in space.
  positional->spatialBlend = 1.0f;
  positional->minDistance = 3.0f;
  positional->maxDistance = 120.0f;
  positional->rolloffMode = AudioRolloffMode::Linear;
  am->source = positional;
  am->menu = clip("music_menu");
  // Both slots exist even when a clip is missing, so positions in the list stay fixed.
  am->clicks = {clip("ui_click"), clip("ui_weapon_click")};
  if (bank) {
    am->policeRadio = bank->Variants("police_radio_");
    // Here missing tracks are skipped instead, so the music list holds no null entries.
    for (const char* name : {"music_1", "music_2", "music_3"})
      if (ClipRef c = bank->Get(name)) am->musicClips.push_back(c);
  }
}

}  // namespace zn::content
