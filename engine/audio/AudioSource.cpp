/*
 * Forwards a scene object's playback calls to the scene's AudioSystem, which is looked up on each
 * call and may be absent. Only the main clip's handle is kept in voice_, so the state queries
 * describe that clip, while Stop and Pause reach every voice that has this source as its owner.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace zn {

AudioSystem* AudioSource::system() const { return scene().Service<AudioSystem>(); }

void AudioSource::Play() {
  AudioSystem* s = system();
  if (!s || !isActiveAndEnabled()) return;
  // Only the previous main voice is stopped here; one-shots keep sounding.
  s->StopVoice(voice_);
  voice_ = s->StartOwned(*this, clip, false, 1.0f);
}

void AudioSource::Stop() {
  if (AudioSystem* s = system()) s->StopOwned(*this);
  voice_ = {};
}

void AudioSource::Pause() {
  if (AudioSystem* s = system()) s->PauseOwned(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* s = system()) s->PauseOwned(*this, false);
}

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
  AudioSystem* s = system();
  if (!s || !isActiveAndEnabled()) return;
  // The returned handle is dropped, so a one-shot never shows in isPlaying() or time().
  s->StartOwned(*this, c, true, volumeScale);
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = system();
  return s && s->IsPlaying(voice_);
}

bool AudioSource::isPaused() const {
  AudioSystem* s = system();
  return s && s->IsPaused(voice_);
}

float AudioSource::time() const {
  AudioSystem* s = system();
  return s ? s->Offset(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::~AudioSource() {
  // A source removed without being disabled first (never enabled) may still own one-shots.
  if (AudioSystem* s = system()) s->StopOwned(*this);
}

}  // namespace zn
