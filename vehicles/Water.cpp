#include "vehicles/Water.h"

#include "character/StatesManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/VehicleHit.h"

namespace Zarnet {

void Water::OnTriggerStay(zn::Collider& other) {
  zn::GameObject& o = other.gameObject();
  if (o.CompareTag("GG")) {
    if (o.transform().position().y < transform().position().y - kDrownDepth)
      if (StatesManager* sm = o.GetComponent<StatesManager>()) sm->ExplosionHit(999.0f, false, false, true);
    return;
  }
  // A vehicle's parts are found through its body: the root carries the tag and the hit door.
  zn::Rigidbody* body = other.attachedRigidbody();
  zn::GameObject& root = body ? body->gameObject() : o;
  if (!o.CompareTag("Vehicle") && !root.CompareTag("Vehicle")) return;
  VehicleHit* hit = VehicleHit::Of(root);
  if (!hit) return;
  // A player who is just getting in or out is put out at once; nothing in the car sequence
  // holds that flag for long, so normally the driver goes down with the car.
  if (CarComponents* cc = root.GetComponent<CarComponents>(); cc && !cc->sitPoint.empty())
    if (zn::GameObject* seat = cc->sitPoint[0].get(); seat && seat->transform().childCount() > 0) {
      zn::GameObject& driver = seat->transform().GetChild(0)->gameObject();
      if (driver.CompareTag("GG"))
        if (DriveVehicle* dv = driver.GetComponent<DriveVehicle>(); dv && dv->gettingIntoOut) dv->FastOut();
    }
  hit->HitVehicle(9999.0f, nullptr, false, false);
}

}  // namespace Zarnet
