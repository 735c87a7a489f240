#include "character/MeleeFight.h"

#include "character/StatesManager.h"
#include "core/ObjectPooler.h"
#include "engine/core/GameStats.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/HitDoors.h"

namespace Zarnet {

void MeleeFight::OnCreate() {
  RegisterOperation("CheckForHit", [this](const zn::Arg& a) { CheckForHit(a.AsInt()); });
  RegisterOperation("HitDis", [](const zn::Arg&) {});
  RegisterOperation("PlaySFX", [](const zn::Arg&) {});
}

void MeleeFight::OnStart() {
  for (zn::Transform* t = &transform(); t && !states; t = t->parent())
    states = t->gameObject().GetComponent<StatesManager>();
}

void MeleeFight::CheckForHit(int /*num*/) {
  StatesManager* me = states.get();
  auto* world = scene().Service<zn::PhysicsWorld>();
  if (!me || !me->isAI || me->states.isDead || !world) return;
  zn::RaycastHit hit;
  zn::Vec3 from = transform().position() + zn::Vec3(0, 1, 0);
  if (!world->Raycast(from, transform().forward(), zomDistance, hit, kBlowMask, zn::QueryTriggers::Ignore)) return;
  zn::GameObject& root = hit.object->transform().root().gameObject();
  auto* stats = scene().Service<zn::GameStats>();
  if (StatesManager* victim = root.GetComponent<StatesManager>(); victim && victim != me) {
    zn::Vec3 at = root.transform().position();
    if (ObjectPooler* pooler = scene().Service<ObjectPooler>()) {
      zn::Vec3 look = zn::SafeNormalize(root.transform().localPosition());
      zn::Quat q = zn::SqrMagnitude(look) > 0 ? zn::LookRotation(look, zn::kUp) : zn::kIdentity;
      pooler->SpawnFromPool("Blood", at + zn::Vec3(0, 1.5f, 0), q);
    }
    victim->GetHit(me->curWeapon, false, me->transform().position());
    if (stats) stats->Add("bites");
  } else if (auto* door = root.GetComponent<VehicleHitDoor>()) {
    door->HitVehicle(10.0f, &me->transform(), false, true);
    if (stats) stats->Add("bites");
  }
}

}  // namespace Zarnet
