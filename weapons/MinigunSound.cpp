/*
 * Drives one audio source through spin-up, loop and spin-down from the player's trigger. OnFrame
 * works out whether the trigger is held or released, and the held time `s` with the flag `r` picks
 * the clip.
 */
#include "weapons/MinigunSound.h"

#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"

namespace Zarnet {

void MinigunSound::OnCreate() {
  if (!source) source = gameObject().GetComponent<zn::AudioSource>();
}

void MinigunSound::Play(int clip, bool loop) {
  zn::AudioSource* src = source.get();
  if (!src) return;
  src->Stop();
  src->clip = gunClips[static_cast<size_t>(clip)];
  src->loop = loop;
  if (src->clip) src->Play();
}

void MinigunSound::OnFrame() {
  // The lookup is tried once and not repeated, even when it finds nothing.
  if (!resolved_) {
    resolved_ = true;
    if (!sm) sm = transform().root().gameObject().GetComponent<StatesManager>();
    if (auto* ih = scene().FindObjectOfType<InputHandler>(); ih && ih->states.get() == sm.get()) mouse = ih->mouse;
  }
  StatesManager* owner = sm.get();
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!owner || owner->isAI || !in) return;  // the trigger is the player's
  const bool alive = !owner->states.isDead;
  const bool loaded = owner->curWeapon.curAmmo > 0;
  const bool busy = owner->states.isInteracting;
  bool held, released;
  if (mouse) {
    held = in->GetButton("Fire");
    released = in->GetButtonUp("Fire");
  } else {
    held = in->controls().GetButton("Fire") && alive && loaded && !busy;
    // Death or an empty magazine counts as a release, but only once the sound has started. The
    // reset of `s` below keeps the spin-down from restarting every frame.
    released = in->controls().GetButtonUp("Fire") || (s != 0 && (!alive || (!loaded && !busy)));
  }
  if (held) {
    if (s == 0) {
      Play(0, false);
      r = true;
    }
    // `s` is tested before the frame time is added: with 0.25 s frames it reads 0, 0.25, 0.5,
    // 0.75, so the loop starts on the fourth. Clearing `r` makes it start only once.
    if (s >= 0.6f && r) {
      Play(1, true);
      r = false;
    }
    s += time().deltaTime;
  }
  if (released) {
    Play(2, false);
    s = 0;
  }
}

}  // namespace Zarnet
