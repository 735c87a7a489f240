/*
 * Equips a vehicle with what it needs to be hit and destroyed: a hit component, a sensor point at
 * the nose, a smoke column and a complete burnt wreck. Smoke and wreck are built up front as
 * inactive children, and the AIVehicle, if there is one, receives pointers to them. The wreck's
 * parts draw with the mesh and material in DamageLooks, which the caller passes in and can share
 * between vehicles.
 */
#include "content/VehicleDamageParts.h"

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/VehicleHit.h"

namespace zn::content {
namespace {

/// A column of grey smoke rising from the bonnet (and, on a wreck, from the burnt shell).
void AddSmoke(GameObject& o, bool fire) {
  auto* ps = o.AddComponent<ParticleSystem>();
  // The cap sits just above emission rate times lifetime: 22 × 1.8 is about 40 of 50, and 30 × 2.2
  // is 66 of 70. Raise them together, or the cap will thin the column.
  ps->maxParticles = fire ? 70 : 50;
  ps->duration = 1.0f;
  ps->loop = true;
  ps->startLifetime = fire ? 2.2f : 1.8f;
  ps->startSpeed = 1.6f;
  ps->startSize = fire ? 0.9f : 0.6f;
  ps->endSizeScale = 3.0f;
  ps->coneAngle = 18.0f;
  ps->shapeRadius = 0.4f;
  // Positive y pushes the particles upward.
  ps->gravity = Vec3(0, 0.6f, 0);
  ps->drag = 0.4f;
  ps->emissionRate = fire ? 30.0f : 22.0f;
  ps->startColor = fire ? Vec4(0.25f, 0.22f, 0.2f, 0.85f) : Vec4(0.55f, 0.55f, 0.55f, 0.7f);
  ps->endColor = Vec4(0.3f, 0.3f, 0.3f, 0.0f);
}

// Short-lived additive flames that shrink and fade out; 70 a second for 0.7 seconds keeps about 49
// alive, under the cap of 60.
void AddFire(GameObject& o) {
  auto* ps = o.AddComponent<ParticleSystem>();
  ps->maxParticles = 60;
  ps->loop = true;
  ps->startLifetime = 0.7f;
  ps->startSpeed = 2.2f;
  ps->startSize = 0.7f;
  ps->endSizeScale = 0.3f;
  ps->coneAngle = 20.0f;
  ps->shapeRadius = 0.6f;
  ps->emissionRate = 70.0f;
  ps->startColor = Vec4(1.0f, 0.65f, 0.2f, 1.0f);
  ps->endColor = Vec4(1.0f, 0.2f, 0.05f, 0.0f);
  ps->additive = true;
}

}  // namespace

// The box has unit size, so a part's local scale is its size.
DamageLooks DamageLooks::Make() {
  return {meshgen::Box(Vec3(1.0f)), MakeMaterial(Vec4(0.1f, 0.09f, 0.085f, 1.0f))};
}

// Add the AIVehicle to the root before calling: it is looked up once, and without it the parts are
// still made but the hit component gets null and nothing is linked.
void AddVehicleParts(GameObject& root, Vec3 bodySize, float bodyY, const DamageLooks& looks) {
  Scene& s = root.scene();
  s.BeginBatch();
  auto* hit = root.AddComponent<Zarnet::VehicleHit>();
  Zarnet::AIVehicle* ai = root.GetComponent<Zarnet::AIVehicle>();
  hit->v = ai;

  GameObject* sensor = s.CreateObject("RaycastPoint", &root.transform());
  // Half the length along +z is the front face: a body 4.4 long puts the sensor at 2.2.
  sensor->transform().SetLocalPosition({0.0f, bodyY, bodySize.z * 0.5f});

  GameObject* smoke = s.CreateObject("Smoke", &root.transform());
  smoke->transform().SetLocalPosition({0.0f, bodyY + bodySize.y * 0.5f, bodySize.z * 0.3f});
  AddSmoke(*smoke, false);
  smoke->SetActive(false);

  // The wreck: a blackened shell, its own rigid body, fire and smoke of its own.
  const MeshHandle& shell = looks.shell;
  const MaterialHandle& burnt = looks.burnt;
  GameObject* wreck = s.CreateObject("DestroyedBody", &root.transform());
  wreck->SetTag("Vehicle");
  wreck->transform().SetLocalPosition({0.0f, bodyY, 0.0f});
  GameObject* hull = s.CreateObject("Shell", &wreck->transform());
  hull->transform().SetLocalScale(bodySize * Vec3(1.0f, 0.8f, 1.0f));
  hull->AddComponent<MeshRenderer>(shell, burnt);
  GameObject* top = s.CreateObject("Cabin", &wreck->transform());
  // The cabin sinks slightly into the hull to leave no gap: for a body 2 high the hull ends at 0.8
  // and the cabin spans 0.65 to 1.55.
  top->transform().SetLocalPosition({0.0f, bodySize.y * 0.55f, -bodySize.z * 0.05f});
  top->transform().SetLocalScale(bodySize * Vec3(0.85f, 0.45f, 0.5f));
  top->AddComponent<MeshRenderer>(shell, burnt);
  GameObject* fire = s.CreateObject("Fire", &wreck->transform());
  fire->transform().SetLocalPosition({0.0f, bodySize.y * 0.5f, bodySize.z * 0.25f});
  AddFire(*fire);
  // Matches the hull's scaled size, because the collider sits on the unscaled wreck object; the
  // cabin has none.
  wreck->AddComponent<BoxCollider>(bodySize * Vec3(1.0f, 0.8f, 1.0f));
  wreck->AddComponent<Rigidbody>()->SetMass(900.0f);
  // Kept inactive so the shell does not appear inside the intact body.
  wreck->SetActive(false);

  if (ai) {
    // Throttle is forwardSpeed / 50 (police / 30): a firm pedal that the sensor eases off.
    ai->forwardSpeed = 40.0f;
    ai->steerSpeed = 1.0f;
    ai->raycastPoint = sensor;
    ai->smokeParticle = smoke;
    ai->destrBody = wreck;
  }
  s.EndBatch();
}

}  // namespace zn::content
