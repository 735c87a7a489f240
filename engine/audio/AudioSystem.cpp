/*
 * Ties sources, the listener, the mixer and the voice pool to the OpenAL backend. Starting a sound
 * picks a pool slot, fills its Voice, pushes its parameters through Refresh and then starts the
 * backend source of the same index. UpdateAudio refreshes every active voice, renders the mix in
 * loopback mode and frees the voices that have ended. Voices hold raw pointers to their sources,
 * so a source must call StopOwned before it goes away.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AlBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace zn {

namespace {

std::unique_ptr<AlBackend> OpenOutput(AudioOutput output, bool& loopback) {
  loopback = false;
  if (output == AudioOutput::Device) {
    if (auto device = AlBackend::OpenDevice(VoicePool::kMaxVoices)) return device;
    LogWarning("audio: no sound device, the game plays silently");
  }
  // Without a device the loopback mixer still runs, so sounds start, play out and end the
  // same way; its output is simply not sent anywhere.
  loopback = true;
  auto mixer = AlBackend::OpenLoopback(VoicePool::kMaxVoices, AudioSystem::kSampleRate);
  if (!mixer) LogError("audio: OpenAL loopback mixing unavailable, no sound will play");
  return mixer;
}

float DistanceGain(float distance, float minDistance, float maxDistance, AudioRolloffMode mode) {
  // These two floors keep the logarithmic division away from zero and give std::clamp bounds in
  // the right order.
  minDistance = std::max(minDistance, 0.01f);
  maxDistance = std::max(maxDistance, minDistance);
  if (mode == AudioRolloffMode::Linear) {
    if (maxDistance <= minDistance) return distance <= minDistance ? 1.0f : 0.0f;
    return Clamp01(1.0f - (distance - minDistance) / (maxDistance - minDistance));
  }
  return minDistance / std::clamp(distance, minDistance, maxDistance);
}

}  // namespace

// Without a backend the pool has no voices, so the loops over it do nothing and never reach the
// null backend_.
AudioSystem::AudioSystem(AudioOutput output)
    : loopback_(false),
      backend_(OpenOutput(output, loopback_)),
      pool_(backend_ ? backend_->voiceCount() : 0),
      mix_(static_cast<size_t>(2 * kSampleRate * kMaxMixSeconds) + 2, 0.0f) {
  listeners_.reserve(8);
}

AudioSystem::~AudioSystem() {
  Detach();
  // PlayClipAtPoint needs no attached scene, and Detach returns early without one, so voices may
  // still be active here.
  for (int i = 0; i < pool_.count(); ++i)
    if (pool_[i].active) Silence(i);
}

void AudioSystem::Attach(Scene& scene) {
  Detach();
  scene_ = &scene;
  scene.AddSystem(this);
  scene.SetService<AudioSystem>(this);
  // Listeners enabled before this point may have found no AudioSystem service to register with, so
  // they are collected now.
  std::vector<AudioListener*> present;
  scene.FindObjectsOfType<AudioListener>(present);
  for (AudioListener* l : present)
    if (l->isActiveAndEnabled()) AddListener(l);
}

void AudioSystem::Detach() {
  if (!scene_) return;
  for (int i = 0; i < pool_.count(); ++i)
    if (pool_[i].active) Silence(i);
  scene_->RemoveSystem(this);
  if (scene_->Service<AudioSystem>() == this) scene_->SetService<AudioSystem>(nullptr);
  listeners_.clear();
  scene_ = nullptr;
}

void AudioSystem::AddListener(AudioListener* l) {
  // Removing first avoids a duplicate and moves a re-enabled listener to the back, where
  // listener() reads.
  RemoveListener(l);
  listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::Preload(const AudioClip& clip) {
  if (backend_) backend_->Preload(clip);
}

int AudioSystem::Acquire(int priority) {
  bool stolen = false;
  int i = pool_.Pick(priority, stolen);
  // A stolen slot still has a sound running, which must stop before the slot is reused.
  if (i >= 0 && stolen) Silence(i);
  return i;
}

void AudioSystem::Silence(int i) {
  backend_->Stop(i);
  pool_.Free(i);
}

void AudioSystem::Refresh(int i, Vec3 listenerPos, Quat listenerInvRot) {
  Voice& v = pool_[i];
  float volume = v.volumeScale, pitch = 1.0f, blend = 1.0f;
  float minD = v.minDistance, maxD = v.maxDistance;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  bool loop = false;
  Vec3 position = v.position;
  // Owned voices take their settings from the source each time; a voice without an owner keeps the
  // values stored by PlayClipAtPoint.
  if (const AudioSource* s = v.owner) {
    volume = Clamp(s->volume, 0.0f, 1.0f) * v.volumeScale * (s->mute ? 0.0f : 1.0f);
    pitch = Clamp(s->pitch, 0.01f, 3.0f);
    blend = Clamp01(s->spatialBlend);
    minD = s->minDistance;
    maxD = s->maxDistance;
    rolloff = s->rolloffMode;
    loop = !v.oneShot && s->loop;
    position = s->transform().drawnPosition();
    v.group = s->outputAudioMixerGroup;
    v.priority = s->priority;
  }
  Vec3 rel = listenerInvRot * (position - listenerPos);
  float distance = glm::length(rel);
  float fade = Lerp(1.0f, DistanceGain(distance, minD, maxD, rolloff), blend);
  Vec3 toward = distance > 1e-4f ? rel / distance : kForward;
  Vec3 direction = SafeNormalize(glm::mix(kForward, toward, blend));
  // At blend 0.5 a sound straight behind cancels kForward and leaves no direction, so straight
  // ahead is used instead.
  if (direction == Vec3(0.0f)) direction = kForward;
  v.gain = Clamp(volume * fade * mixer_.GroupGain(v.group), 0.0f, 16.0f);
  backend_->Set(i, v.gain, pitch, loop, direction);
}

VoiceHandle AudioSystem::StartOwned(const AudioSource& owner, const ClipRef& clip, bool oneShot,
                                    float volumeScale) {
  if (!clip || !backend_) return {};
  int i = Acquire(owner.priority);
  if (i < 0) return {};
  VoiceHandle h = pool_.Take(i);
  Voice& v = pool_[i];
  v.owner = &owner;
  v.clip = clip;
  v.oneShot = oneShot;
  v.volumeScale = std::max(volumeScale, 0.0f);
  v.priority = owner.priority;
  Transform* lt = listener() ? &listener()->transform() : nullptr;
  // Parameters go in before Start, so the sound begins with its proper gain and direction.
  Refresh(i, lt ? lt->drawnPosition() : Vec3(0.0f), lt ? glm::inverse(lt->drawnRotation()) : kIdentity);
  if (!backend_->Start(i, *clip)) {
    pool_.Free(i);
    return {};
  }
  return h;
}

bool AudioSystem::PlayClipAtPoint(const ClipRef& clip, Vec3 position, float volume,
                                  AudioMixerGroup group) {
  if (!clip || !backend_) return false;
  int i = Acquire(128);
  if (i < 0) return false;
  pool_.Take(i);
  Voice& v = pool_[i];
  v.owner = nullptr;
  v.clip = clip;
  v.oneShot = true;
  v.volumeScale = std::max(volume, 0.0f);
  v.position = position;
  v.group = group;
  v.minDistance = 1.0f;
  v.maxDistance = 500.0f;
  v.priority = 128;
  Transform* lt = listener() ? &listener()->transform() : nullptr;
  Refresh(i, lt ? lt->drawnPosition() : Vec3(0.0f), lt ? glm::inverse(lt->drawnRotation()) : kIdentity);
  if (!backend_->Start(i, *clip)) {
    pool_.Free(i);
    return false;
  }
  return true;
}

void AudioSystem::StopVoice(VoiceHandle h) {
  if (pool_.Get(h)) Silence(h.index);
}

void AudioSystem::StopOwned(const AudioSource& owner) {
  for (int i = 0; i < pool_.count(); ++i)
    if (pool_[i].active && pool_[i].owner == &owner) Silence(i);
}

void AudioSystem::PauseOwned(const AudioSource& owner, bool paused) {
  for (int i = 0; i < pool_.count(); ++i) {
    Voice& v = pool_[i];
    // Skipping voices already in the wanted state keeps a repeated call from pausing or resuming
    // the backend twice.
    if (!v.active || v.owner != &owner || v.paused == paused) continue;
    v.paused = paused;
    if (paused) backend_->Pause(i);
    else backend_->Resume(i);
  }
}

bool AudioSystem::IsPlaying(VoiceHandle h) const {
  const Voice* v = pool_.Get(h);
  return v && !v->paused;
}

bool AudioSystem::IsPaused(VoiceHandle h) const {
  const Voice* v = pool_.Get(h);
  return v && v->paused;
}

float AudioSystem::Offset(VoiceHandle h) const {
  return pool_.Get(h) ? backend_->Offset(h.index) : 0.0f;
}

void AudioSystem::UpdateAudio(Scene&, float dt) {
  if (!backend_) return;
  Transform* lt = listener() ? &listener()->transform() : nullptr;
  // The listener hears from where the camera is drawn, between physics steps.
  Vec3 lp = lt ? lt->drawnPosition() : Vec3(0.0f);
  Quat inv = lt ? glm::inverse(lt->drawnRotation()) : kIdentity;
  for (int i = 0; i < pool_.count(); ++i)
    if (pool_[i].active) Refresh(i, lp, inv);

  if (loopback_) {
    pendingFrames_ += std::max(static_cast<double>(dt), 0.0) * kSampleRate;
    double maxFrames = static_cast<double>(mix_.size() / 2);
    double whole = std::floor(std::min(pendingFrames_, maxFrames));
    // The fraction of a frame is carried over so that rounding does not accumulate, but an
    // overlong update loses its excess. At 0.3 s, 14400 frames are due, 12001 fit in mix_, and
    // only 1 of the other 2399 is kept.
    pendingFrames_ = std::min(pendingFrames_ - whole, 1.0);
    lastMixFrames_ = static_cast<int>(whole);
    backend_->Render(mix_.data(), lastMixFrames_);
  }

  // Paused voices are left out, so a pause alone does not free a slot.
  for (int i = 0; i < pool_.count(); ++i)
    if (pool_[i].active && !pool_[i].paused && backend_->Finished(i)) pool_.Free(i);
}

}  // namespace zn
