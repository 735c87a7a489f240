/*
 * Places a camera behind and above a target and turns it toward a point ahead of the target.
 * Desired computes the wanted position and the aim point from the target's pose and velocity,
 * shortened where a wall is in the way. OnLateFrame eases toward that position, carrying velocity_
 * between frames, while Snap jumps there and clears velocity_ so no old motion carries over.
 */
#include "engine/packages/CarFollowCamera.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace zn {

void CarFollowCamera::SetRendering(bool on) {
  rendering_ = on;
  if (auto* c = gameObject().GetComponent<Camera>()) c->SetEnabled(on);
  if (auto* l = gameObject().GetComponent<AudioListener>()) l->SetEnabled(on);
}

Vec3 CarFollowCamera::Desired(Vec3& aim) const {
  GameObject* t = target.get();
  const Transform& tt = t->transform();
  Vec3 fwd = tt.forward();
  fwd.y = 0.0f;
  fwd = SafeNormalize(fwd);
  // A car standing on its nose or tail has no horizontal heading left, so a fixed direction stands
  // in.
  if (glm::length(fwd) < 0.5f) fwd = kForward;
  Vec3 vel{0.0f};
  if (auto* rb = t->GetComponent<Rigidbody>()) vel = rb->velocity();
  vel.y = 0.0f;
  // At 20 m/s the lead is 20 * 0.35 = 7 m; at 30 m/s it would be 10.5 m and is capped at 8.
  Vec3 lead = ClampMagnitude(vel * lookAhead, maxLookAhead);
  aim = tt.position() + Vec3(0.0f, 1.0f, 0.0f) + lead;
  Vec3 want = tt.position() - fwd * distance + Vec3(0.0f, height, 0.0f);
  // Pull in before walls: sweep from above the car toward the wanted place.
  if (auto* world = scene().Service<PhysicsWorld>()) {
    Vec3 from = tt.position() + Vec3(0.0f, 1.2f, 0.0f);
    Vec3 d = want - from;
    float len = glm::length(d);
    RaycastHit hit;
    if (len > 0.01f && world->SphereCast(from, 0.2f, d / len, len, hit, wallMask, QueryTriggers::Ignore))
      want = from + d / len * std::max(hit.distance - wallGap, 0.5f);
  }
  return want;
}

void CarFollowCamera::Snap() {
  if (!target) return;
  Vec3 aim;
  Vec3 p = Desired(aim);
  aim_ = aim;
  velocity_ = Vec3(0.0f);
  transform().SetPositionAndRotation(p, LookRotation(aim - p));
}

void CarFollowCamera::OnLateFrame() {
  if (!target || time().deltaTime <= 0.0f) return;
  Vec3 aim;
  Vec3 want = Desired(aim);
  Vec3 p = SmoothDamp(transform().position(), want, velocity_, smoothTime, time().deltaTime);
  // Never stay behind a wall while the smoothing catches up.
  Vec3 from = target->transform().position() + Vec3(0.0f, 1.2f, 0.0f);
  // The second test limits the jump to a view that a wall has shortened. With the defaults the
  // free arm is about 6.6 m, above the 5.85 m limit; a wall hit at 4 m leaves 3.6 m, so a camera
  // further out moves in at once.
  if (glm::length(p - from) > glm::length(want - from) + 0.01f && glm::length(want - from) < distance * 0.9f) {
    p = want;
    velocity_ = Vec3(0.0f);
  }
  aim_ = aim;
  Vec3 look = aim - p;
  if (glm::length(look) > 0.01f) transform().SetPositionAndRotation(p, LookRotation(look));
}

}  // namespace zn
