/*
 * Breaks a prop when a vehicle touches it. Trigger and solid contacts both end in Hit, which acts
 * once per prop because broken_ is never reset here.
 */
#include "world/DestrObj.h"

#include "core/ObjectPooler.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "population/DestroyGameObject.h"

namespace Zarnet {

void DestrObj::OnContactEnter(const zn::Collision& c) {
  if (c.gameObject) Hit(*c.gameObject);
}

void DestrObj::Hit(zn::GameObject& o) {
  if (broken_) return;
  // The tag may sit on the touched object or on the root of its hierarchy, so a collider on a
  // vehicle's child part counts too.
  if (!o.CompareTag("Vehicle") && !o.transform().root().gameObject().CompareTag("Vehicle")) return;
  if (auto* rb = gameObject().GetComponent<zn::Rigidbody>()) rb->SetKinematic(false);
  if (ObjectPooler* pooler = scene().Service<ObjectPooler>(); pooler && !obj.empty())
    pooler->SpawnFromPool(obj, transform().position() + zn::Vec3(0, up ? 1.0f : 0.0f, 0), zn::kIdentity);
  if (auto* s = gameObject().GetComponent<zn::SphereCollider>()) s->SetEnabled(false);
  if (auto* c = gameObject().GetComponent<zn::CapsuleCollider>()) c->SetEnabled(false);
  if (auto* d = gameObject().GetComponent<DestroyGameObject>()) d->SetEnabled(true);
  broken_ = true;
}

}  // namespace Zarnet
