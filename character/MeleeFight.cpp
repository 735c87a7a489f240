/*
 * Lands melee blows when the attack clips call the operations registered in OnCreate. Equip hangs
 * trigger limbs on the hand and foot bones; CheckForHit then arms one for the player or casts a
 * ray for anyone else, and HitDis ends the player's blow. These handlers first go through Owner,
 * which finds the StatesManager above the model and passes it to the limbs.
 */
#include "character/MeleeFight.h"

#include "character/StatesManager.h"
#include "core/ObjectPooler.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/HumanoidProportions.h"
#include "engine/core/GameStats.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "weapons/HitDoors.h"
#include "weapons/PunchHit.h"

namespace Zarnet {

MeleeFight* MeleeFight::Equip(zn::Animator& animator, const zn::HumanoidProportions& p, float zomDistance) {
  auto* fight = animator.gameObject().AddComponent<MeleeFight>();
  fight->zomDistance = zomDistance;
  // With bulk 1 the radius is 0.07 + 0.03 = 0.10.
  const float r = 0.07f * p.bulk + 0.03f;  // a fist or a shoe with a little slack
  struct LimbSpec {
    int num;
    zn::HumanBone bone;
    bool foot;
  };
  const LimbSpec specs[] = {{zn::kPunchRightHand, zn::HumanBone::RightHand, false},
                            {zn::kPunchLeftHand, zn::HumanBone::LeftHand, false},
                            {zn::kPunchRightFoot, zn::HumanBone::RightFoot, true},
                            {zn::kPunchLeftFoot, zn::HumanBone::LeftFoot, true}};
  for (const LimbSpec& s : specs) {
    zn::Transform* bone = animator.GetBoneTransform(s.bone);
    // A missing bone leaves its slot empty, which is why users of limbs test the pointer.
    if (!bone) continue;
    // The hand hangs along the bone's −Y; the shoe lies along +Z under the ankle.
    PunchHit* limb = s.foot ? PunchHit::Build(bone->gameObject(), zn::Vec3(0, -0.5f * p.ankleHeight, 0.35f * p.footLength),
                                              r, p.footLength + 2.0f * r, 2)
                            : PunchHit::Build(bone->gameObject(), zn::Vec3(0, -0.5f * p.hand, 0), r, p.hand + 2.0f * r, 1);
    // Stored under the clip's limb number, because CheckForHit and HitDis look it up by that
    // number.
    fight->limbs[static_cast<size_t>(s.num)] = limb;
  }
  return fight;
}

void MeleeFight::SpawnBlood(zn::Scene& scene, const zn::Transform& victim) {
  ObjectPooler* pooler = scene.Service<ObjectPooler>();
  if (!pooler) return;
  const zn::Vec3 look = zn::SafeNormalize(victim.localPosition());
  // LookRotation needs a direction that is not parallel to up. A zero vector, or one within about
  // 2.6° of vertical, falls back to no rotation.
  const zn::Quat q = zn::SqrMagnitude(look) > 0 && std::fabs(look.y) < 0.999f ? zn::LookRotation(look, zn::kUp) : zn::kIdentity;
  if (zn::GameObject* o = pooler->SpawnFromPool("Blood", victim.position() + zn::Vec3(0, 1.5f, 0), q))
    if (auto* ps = o->GetComponent<zn::ParticleSystem>()) {
      // A pooled effect may still hold particles from its last use, so it is emptied before it
      // plays again.
      ps->Clear();
      ps->Play();
    }
}

void MeleeFight::OnCreate() {
  RegisterOperation("CheckForHit", [this](const zn::Arg& a) { CheckForHit(a.AsInt()); });
  RegisterOperation("HitDis", [this](const zn::Arg& a) { HitDis(a.AsInt()); });
  RegisterOperation("PlaySFX", [this](const zn::Arg&) { PlaySFX(); });
}

void MeleeFight::OnStart() { Owner(); }

// Climbs from the model through its parents until a StatesManager turns up, then keeps it, so
// later calls skip the search.
StatesManager* MeleeFight::Owner() {
  for (zn::Transform* t = &transform(); t && !states; t = t->parent())
    states = t->gameObject().GetComponent<StatesManager>();
  StatesManager* me = states.get();
  // Equip builds the limbs without an owner; they receive it here, and one already set is left
  // alone.
  if (me)
    for (auto& l : limbs)
      if (PunchHit* limb = l.get(); limb && !limb->states) limb->states = me;
  return me;
}

void MeleeFight::CheckForHit(int num) {
  StatesManager* me = Owner();
  if (!me || me->states.isDead) return;
  if (!me->isAI) {
    if (num >= 0 && num < static_cast<int>(limbs.size()))
      if (PunchHit* limb = limbs[static_cast<size_t>(num)].get()) limb->HitTrue();
    return;
  }
  auto* world = scene().Service<zn::PhysicsWorld>();
  if (!world) return;
  zn::RaycastHit hit;
  zn::Vec3 from = transform().position() + zn::Vec3(0, 1, 0);
  // Cast from 1 m above the model's origin. The mask 0x4400 is 0x400 + 0x4000, that is bits 10 and
  // 14.
  if (!world->Raycast(from, transform().forward(), zomDistance, hit, kBlowMask, zn::QueryTriggers::Ignore)) return;
  // The collider may sit deep in a hierarchy, while the components looked for are on its root.
  zn::GameObject& root = hit.object->transform().root().gameObject();
  auto* stats = scene().Service<zn::GameStats>();
  if (StatesManager* victim = root.GetComponent<StatesManager>(); victim && victim != me) {
    SpawnBlood(scene(), root.transform());
    victim->GetHit(me->curWeapon, false, me->transform().position());
    if (stats) stats->Add("bites");
  } else if (auto* door = root.GetComponent<VehicleHitDoor>()) {
    door->HitVehicle(10.0f, &me->transform(), false, true);
    if (stats) stats->Add("bites");
  }
}

void MeleeFight::HitDis(int num) {
  StatesManager* me = Owner();
  // Only the player's blows arm a limb, so there is nothing to disarm for the others.
  if (!me || me->isAI || num < 0 || num >= static_cast<int>(limbs.size())) return;
  if (PunchHit* limb = limbs[static_cast<size_t>(num)].get()) limb->HitFalse();
}

void MeleeFight::PlaySFX() {
  if (StatesManager* me = Owner()) me->PunchSound();
}

}  // namespace Zarnet
