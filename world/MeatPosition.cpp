/*
 * Records the local poses of a hierarchy, throws its parts apart and restores them. order_, pos
 * and rot share one index, with the root at 0, so the loops start at 1. order_ holds raw pointers,
 * so the recorded transforms must outlive their use.
 */
#include "world/MeatPosition.h"

#include "engine/physics/Rigidbody.h"

namespace Zarnet {

void MeatPosition::Collect(zn::Transform& t) {
  order_.push_back(&t);
  pos.push_back(t.localPosition());
  rot.push_back(t.localRotation());
  for (zn::Transform* c : t.children()) Collect(*c);
}

void MeatPosition::OnCreate() {
  order_.clear();
  pos.clear();
  rot.clear();
  Collect(transform());
}

void MeatPosition::ResetMeat() {
  for (size_t i = 1; i < order_.size(); ++i) {
    order_[i]->SetLocalPosition(pos[i]);
    order_[i]->SetLocalRotation(rot[i]);
    if (auto* rb = order_[i]->gameObject().GetComponent<zn::Rigidbody>()) {
      rb->SetVelocity(zn::Vec3(0.0f));
      rb->SetAngularVelocity(zn::Vec3(0.0f));
    }
  }
}

void MeatPosition::Burst(zn::Random& random, float speed) {
  zn::Vec3 centre = transform().position();
  for (size_t i = 1; i < order_.size(); ++i) {
    auto* rb = order_[i]->gameObject().GetComponent<zn::Rigidbody>();
    if (!rb) continue;
    zn::Vec3 out = zn::SafeNormalize(order_[i]->position() - centre + random.InsideUnitSphere() * 0.3f);
    // At speed 5, a part heading along +X gets (5, 5, 0), scaled by a random 0.6 to 1.2.
    rb->SetVelocity((out + zn::Vec3(0, 1.0f, 0)) * speed * random.Range(0.6f, 1.2f));
    rb->SetAngularVelocity(random.OnUnitSphere() * 8.0f);
  }
}

}  // namespace Zarnet
