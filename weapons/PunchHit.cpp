#include "weapons/PunchHit.h"

#include "character/MeleeFight.h"
#include "character/StatesManager.h"
#include "engine/core/GameStats.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/HitDoors.h"

namespace Zarnet {

PunchHit* PunchHit::Build(zn::GameObject& bone, zn::Vec3 center, float radius, float height, int direction) {
  zn::Scene& s = bone.scene();
  zn::GameObject* o = s.CreateObject(bone.name() + " Punch", &bone.transform());
  o->SetLayer(bone.layer());
  // A body of its own, so arming and disarming never touches the character's body.
  auto* rb = o->AddComponent<zn::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
  auto* c = o->AddComponent<zn::CapsuleCollider>(radius, height, direction);
  c->SetCenter(center);
  c->SetTrigger(true);
  auto* limb = o->AddComponent<PunchHit>();
  limb->cc = c;
  limb->carrier = rb;
  c->SetEnabled(false);
  rb->SetEnabled(false);
  limb->SetEnabled(false);  // no frame work while unarmed either
  return limb;
}

void PunchHit::HitTrue() {
  if (!states)
    for (zn::Transform* t = transform().parent(); t && !states; t = t->parent())
      states = t->gameObject().GetComponent<StatesManager>();
  hit = true;
  armed_ = true;
  armedFor_ = 0;
  SetEnabled(true);
  if (zn::Rigidbody* rb = carrier.get()) rb->SetEnabled(true);
  if (zn::CapsuleCollider* c = cc.get()) c->SetEnabled(true);
}

void PunchHit::HitFalse() {
  hit = false;
  armed_ = false;
  if (zn::CapsuleCollider* c = cc.get()) c->SetEnabled(false);
  if (zn::Rigidbody* rb = carrier.get()) rb->SetEnabled(false);
  SetEnabled(false);
}

void PunchHit::OnFrame() {
  // A blow cut short (death, a new clip) never sends its disarm event.
  armedFor_ += time().deltaTime;
  if (armedFor_ > kMaxArmedSeconds) HitFalse();
}

void PunchHit::Touch(zn::Collider& other) {
  if (!hit) return;
  StatesManager* victim = other.gameObject().GetComponent<StatesManager>();
  StatesManager* me = states.get();
  // Seated characters are out of reach; a corpse does not stop the swing either.
  if (!victim || !me || victim == me || victim->curState == CharState::car || victim->states.isDead) return;
  MeleeFight::SpawnBlood(scene(), victim->transform());
  victim->GetHit(me->curWeapon, !me->isAI, transform().position());
  if (CombatBrain* b = victim->Brain(); b && b->IsZombie()) b->Reaction(&me->transform());
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("melee_hits");
  hit = false;  // one character per swing; the trigger stays until the disarm event
}

}  // namespace Zarnet
