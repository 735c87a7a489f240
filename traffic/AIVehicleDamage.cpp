// The health half of AIVehicle: damage, smoke, the explosion that leaves a wreck and kills the
// occupants, and the bumps of the car's own collisions.
#include "core/Layers.h"
#include "core/ObjectPooler.h"
#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/packages/CameraShake.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "hud/Minimap.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "weapons/HitDoors.h"

namespace Zarnet {

// Takes the damage off, then checks the smoke and death thresholds in turn, so one big hit can
// pass both. Collisions pass a null shooter, which skips the occupants' reaction and the panic.
void AIVehicle::HitVehicle(float damage, zn::Transform* shooter, bool fromGG) {
  mHealth -= damage;
  // Listeners get the fraction left, which a killing hit can push below zero: 10 of 100 left and
  // 30 damage gives -0.2. A zero full health would divide by zero, so it sends nothing.
  if (health != 0.0f && ChangeEvent.Count() > 0) ChangeEvent.Invoke(mHealth / health);
  // On the last mission point a hit drops the target, and DrivingStep then gives no forward
  // throttle.
  if (missionMove && agression && static_cast<int>(missionPoints.size()) == currentPoint + 1) nextNode = nullptr;
  // react latches, so the occupants are told of the first shooter only.
  if (vehicleStatus == VehicleStatus::AI && !react && shooter) {
    react = true;
    if (CarComponents* cc = gameObject().GetComponent<CarComponents>())
      for (const zn::Weak<zn::GameObject>& seat : cc->sitPoint)
        if (zn::GameObject* s = seat.get(); s && s->transform().childCount() > 0)
          if (StatesManager* sm = s->transform().GetChild(0)->gameObject().GetComponent<StatesManager>())
            if (CombatBrain* brain = sm->Brain()) brain->Reaction(shooter);
  }
  // Traffic under fire panics for a while: it honks and drives off faster (the sensor reads it).
  if (vehicleStatus == VehicleStatus::AI && shooter) {
    // The horn sounds when a panic begins; further hits only restart the timer.
    if (!hitting)
      if (zn::AudioSource* h = horn.get()) h->Play();
    hitting = true;
    hittingTimer = kPanicSeconds;
  }
  // With a full health of 90 the smoke starts below 30, and the flag keeps it to one start.
  if (mHealth < health / 3.0f && !smoke) {
    if (zn::GameObject* s = smokeParticle.get()) s->SetActive(true);
    smoke = true;
  }
  if (mHealth <= 0.0f && !dead) {
    // The final fraction has already been sent above, so listeners hear of the killing hit before
    // they are dropped.
    ChangeEvent.Clear();
    DestroyVehicle(fromGG);
    dead = true;
  }
}

// Hurts what is near, then saves what must outlive the car (wreck, occupants, smoke) by moving it
// out of the car's hierarchy, and removes the car last because every earlier step reads its parts.
void AIVehicle::DestroyVehicle(bool fromGG) {
  zn::Scene& s = scene();
  const zn::Vec3 at = transform().position();
  if (Minimap* map = s.Service<Minimap>()) map->RemoveObject(&gameObject());
  zn::GameObject* gg = player ? player.get() : s.FindWithTag("GG");
  if (gg && zn::SqrMagnitude(gg->transform().position() - at) < 25.0f * 25.0f)
    if (zn::GameObject* cam = s.FindWithTag("MainCamera"))
      if (auto* shake = cam->GetComponent<zn::CameraShake>()) shake->ShakeOnce(4.0f, 6.0f, 0.2f, 1.2f);
  if (zn::PhysicsWorld* world = s.Service<zn::PhysicsWorld>()) {
    zn::Collider* found[64];
    int n = world->OverlapSphere(at, explsRadius, found, 64, LayerMask(kNpcLayer, kPlayerLayer), zn::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i) {
      StatesManager* sm = found[i]->gameObject().GetComponentInParent<StatesManager>();
      if (!sm) continue;
      const float d = zn::Distance(sm->transform().position(), at);
      // Damage falls in a straight line from 200 at the centre to 100 at the edge, with 150 at
      // half the radius. The distance is taken to the character's own position, so one whose
      // collider reaches into the sphere while its origin lies outside is spared.
      if (d < explsRadius) sm->ExplosionHit((1.0f - d / (2.0f * explsRadius)) * 200.0f, fromGG, true, true);
    }
    // Reuses the buffer for ragdoll parts, which take a push away from the blast instead of
    // damage.
    n = world->OverlapSphere(at, explsRadius, found, 64, LayerMask(kNpcRagdollLayer), zn::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i)
      if (zn::Rigidbody* b = found[i]->attachedRigidbody(); b && !b->isKinematic())
        b->AddForceAtPosition((b->transform().position() - at) * 30.0f, at, zn::ForceMode::Impulse);
  }
  zn::GameObject* wreck = destrBody.get();
  if (wreck) {
    // The wreck is the car's own burnt shell: it stays where it is when the car goes.
    wreck->transform().SetParent(nullptr, true);
    wreck->SetActive(true);
  }
  if (ObjectPooler* pool = s.Service<ObjectPooler>()) pool->SpawnFromPool("BigExpl", at + zn::Vec3(0, 1, 0), zn::kIdentity);
  if (CarComponents* cc = gameObject().GetComponent<CarComponents>()) {
    for (const zn::Weak<zn::GameObject>& seat : cc->sitPoint) {
      zn::GameObject* sp = seat.get();
      if (!sp || sp->transform().childCount() == 0) continue;
      zn::GameObject& who = sp->transform().GetChild(0)->gameObject();
      // Unparented before anything else, so that removing the car does not take the occupant
      // along.
      who.transform().SetParent(nullptr, true);
      StatesManager* sm = who.GetComponent<StatesManager>();
      if (!sm) continue;
      // The occupant tagged GG gets false whatever fromGG says, and its DriveVehicle is told too;
      // the others get the flag as it came.
      if (who.CompareTag("GG")) {
        sm->DeathInVehicle(false);
        if (DriveVehicle* dv = who.GetComponent<DriveVehicle>()) dv->DeathInCar();
      } else {
        sm->DeathInVehicle(fromGG);
      }
    }
  }
  if (wreck) {
    // Moved to the wreck so that the smoke outlasts the car.
    if (zn::GameObject* smokeObj = smokeParticle.get()) {
      smokeObj->transform().SetParent(&wreck->transform(), true);
      smokeObj->SetActive(true);
    }
    if (auto* body = wreck->GetComponent<zn::Rigidbody>()) body->AddForce(zn::Vec3(0, 15000.0f, 0));
  }
  if (gg)
    if (DriveVehicle* dv = gg->GetComponent<DriveVehicle>())
      if (zn::GameObject* button = dv->getInVehicle.get()) button->SetActive(false);
  if (auto* stats = s.Service<zn::GameStats>()) stats->Add("wrecks");
  s.Remove(&gameObject());
}

void AIVehicle::OnContactEnter(const zn::Collision& c) {
  // This null check also covers CountTrafficBump, which uses c.gameObject unchecked.
  if (!c.gameObject || c.gameObject->layer() == kNpcRagdollLayer) return;
  // The limit is 10 squared: a contact at 8 (64) is only counted as a bump, one at 12 (144) also
  // costs 5 health.
  if (zn::SqrMagnitude(c.relativeVelocity) <= 100.0f) {
    CountTrafficBump(c);
    return;
  }
  AIVehicle* other = c.gameObject->GetComponentInParent<AIVehicle>();
  CountTrafficBump(c);
  HitVehicle(5.0f, nullptr, other && other->vehicleStatus == VehicleStatus::Player);
}

// For cars in slots 3 and 7, the call on slot 3 counts the bump and the call on slot 7 returns
// early.
void AIVehicle::CountTrafficBump(const zn::Collision& c) {
  if (vehicleStatus != VehicleStatus::AI) return;
  AIVehicle* other = c.gameObject->GetComponentInParent<AIVehicle>();
  // Counted once per pair: by the one made first.
  if (!other || other == this || other->vehicleStatus != VehicleStatus::AI || other->lifeId().slot < lifeId().slot) return;
  if (auto* stats = scene().Service<zn::GameStats>()) stats->Add("traffic_collisions");
}

}  // namespace Zarnet
