/*
 * Plays the city's sounds through a handful of weakly held sources, where a missing source or clip
 * means silence rather than an error. OnFrame drives the track list, and the menu calls pause one
 * music source while a routine fades in the other. Both sides work on the same two sources:
 * playing menu music is what stops OnFrame from starting a new track over a paused one.
 */
#include "settings/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"

namespace Zarnet {

zn::SceneInstance<AudioManager> AudioManager::inst;

void AudioManager::OnCreate() {
  zn::RegisterManager(this);
  // This is the last track started, and OnFrame steps on before it plays: a stored 2 in a list of
  // five begins with track 3.
  if (auto* prefs = scene().Service<zn::PrefsStore>()) curMusic = prefs->GetInt("Mus", 0);
}

void AudioManager::OnRemove() {
  zn::UnregisterManager(this);
}

void AudioManager::OnFrame() {
  zn::AudioSource* player = music.get();
  if (!player || musicClips.empty()) return;
  zn::AudioSource* menuPlayer = menuMus.get();
  // A paused track counts as not playing: only a playing track or menu music holds it back.
  if ((menuPlayer && menuPlayer->isPlaying()) || player->isPlaying()) return;
  // Past the end or negative goes to 0, so a stored index that no longer fits the list is
  // harmless: of five tracks, 3 leads to 4, and 4 or 9 leads to 0.
  curMusic = curMusic + 1 >= static_cast<int>(musicClips.size()) || curMusic < 0 ? 0 : curMusic + 1;
  player->clip = musicClips[static_cast<size_t>(curMusic)];
  player->Play();
  if (auto* prefs = scene().Service<zn::PrefsStore>()) prefs->SetInt("Mus", curMusic);
}

void AudioManager::ActionSound(const zn::ClipRef& clip, float volume) {
  if (zn::AudioSource* a = action.get(); a && clip) a->PlayOneShot(clip, volume);
}

void AudioManager::Click() {
  if (!clicks.empty()) ActionSound(clicks[0], 1.0f);
}

void AudioManager::WeaponClick() {
  if (clicks.size() > 1) ActionSound(clicks[1], 1.0f);
}

void AudioManager::PoliceTalk(int num) {
  if (num >= 0 && num < static_cast<int>(policeRadio.size())) ActionSound(policeRadio[static_cast<size_t>(num)], 1.0f);
}

void AudioManager::SirenSound(bool on) {
  zn::AudioSource* s = policeSiren.get();
  if (!s) return;
  // The playing check lets callers repeat the same request without restarting the loop.
  if (on && !s->isPlaying()) s->Play();
  if (!on && s->isPlaying()) s->Stop();
}

void AudioManager::TextAudio(bool play) {
  zn::AudioSource* t = text.get();
  if (!t) return;
  if (play)
    t->Play();
  else
    t->Stop();
}

void AudioManager::InstSource(const zn::ClipRef& clip, zn::Vec3 position) {
  if (!clip) return;
  zn::GameObject* o = scene().CreateObject("OneShotSound");
  o->transform().SetPosition(position);
  auto* copy = o->AddComponent<zn::AudioSource>();
  if (const zn::AudioSource* t = source.get()) {
    copy->volume = t->volume;
    copy->pitch = t->pitch;
    copy->spatialBlend = t->spatialBlend;
    copy->minDistance = t->minDistance;
    copy->maxDistance = t->maxDistance;
    copy->rolloffMode = t->rolloffMode;
    copy->priority = t->priority;
    copy->outputAudioMixerGroup = t->outputAudioMixerGroup;
  } else {
    // With no model source to copy from, the sound is at least made fully positional, so that its
    // place in the world counts.
    copy->spatialBlend = 1.0f;
  }
  copy->clip = clip;
  copy->Play();
  scene().Remove(o, clip->length());
}

void AudioManager::PlayMenuMusic() {
  // Pausing rather than stopping lets the fade routine later resume the track through its isPaused
  // branch.
  if (zn::AudioSource* m = music.get()) m->Pause();
  StartRoutine(SmoothVolumeStart(menuMus, nullptr));
}

void AudioManager::ExitMenu() {
  if (zn::AudioSource* m = menuMus.get()) m->Pause();
  StartRoutine(SmoothVolumeStart(music, nullptr));
}

zn::Routine AudioManager::SmoothVolumeStart(zn::Weak<zn::AudioSource> src, zn::ClipRef clip) {
  zn::AudioSource* s = src.get();
  if (!s) co_return;
  // A null clip, which both callers here pass, keeps the one already on the source.
  if (clip) s->clip = clip;
  s->volume = 0.0f;
  if (s->isPaused())
    s->UnPause();
  else if (!s->isPlaying())
    s->Play();
  // Whole steps of 0.02 so the count is exact: 46 rising frames, then full volume.
  for (int steps = 0;; ) {
    co_await zn::NextFrame{};
    // The source may be gone after a frame's wait, so the weak reference is looked up again before
    // each use.
    s = src.get();
    if (!s) co_return;
    if (steps <= 45) {
      // The last rising step sets 46 × 0.02 = 0.92; the frame after it jumps to 1 and ends the
      // routine.
      s->volume = 0.02f * static_cast<float>(++steps);
    } else {
      s->volume = 1.0f;
      co_return;
    }
  }
}

}  // namespace Zarnet
