/*
 * Keeps one character as a target that revives itself: it stores the starting pose, ticks the
 * character while it lives, and after the death timer runs out moves it home and calls Init again.
 */
#include "character/TrainingDummy.h"

#include "character/StatesManager.h"
#include "engine/physics/Rigidbody.h"

namespace Zarnet {

void TrainingDummy::OnStart() {
  if (!states) states = gameObject().GetComponent<StatesManager>();
  home_ = transform().position();
  homeRotation_ = transform().rotation();
  if (StatesManager* s = states.get()) s->Init();
}

void TrainingDummy::OnFrame() {
  StatesManager* s = states.get();
  if (!s) return;
  const float dt = time().deltaTime;
  if (!s->states.isDead) {
    deadFor_ = 0;
    s->AITick(dt);
    return;
  }
  deadFor_ += dt;
  if (deadFor_ < respawnSeconds) return;
  deadFor_ = 0;
  transform().SetPositionAndRotation(home_, homeRotation_);
  // Speed left over from the fall would otherwise carry the revived body off its spot.
  if (zn::Rigidbody* rb = s->rigid.get()) rb->SetVelocity(zn::Vec3(0.0f));
  s->Init();
  ++respawns;
}

}  // namespace Zarnet
