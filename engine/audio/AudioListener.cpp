/*
 * Tells the scene's AudioSystem, if there is one, which listeners are enabled; the destructor
 * unregisters too, so no pointer outlives its component.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace zn {

void AudioListener::OnEnable() {
  if (auto* s = scene().Service<AudioSystem>()) s->AddListener(this);
}

void AudioListener::OnDisable() {
  if (auto* s = scene().Service<AudioSystem>()) s->RemoveListener(this);
}

AudioListener::~AudioListener() {
  if (auto* s = scene().Service<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace zn
