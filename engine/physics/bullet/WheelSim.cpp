// Wheel colliders: a cast per wheel, suspension spring and damper, tyre forces from the
// friction curves, spin from motor and brake torque.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn::detail {

namespace {

constexpr float kRollingResistance = 0.015f;  // rolling resistance coefficient
constexpr int kMaxWheels = BodySlot::kMaxWheels;
// Metres the box around a body's wheel rays is grown by, well beyond rounding in the bounds
// tests, so that it holds every leaf a ray's own test would meet.
constexpr float kGatherSlack = 0.01f;

// Shares of the body's mass per wheel: the smallest shares that add up to the mass and put
// the combined support under the centre of mass (m_i = a + b·x_i + c·z_i).
void SprungMasses(const float* x, const float* z, int n, float mass, float* out) {
  double s1 = n, sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sz += z[i];
    sxx += double(x[i]) * x[i];
    szz += double(z[i]) * z[i];
    sxz += double(x[i]) * z[i];
  }
  const double eps = 1e-6;
  double m[3][4] = {{s1, sx, sz, mass}, {sx, sxx + eps, sxz, 0}, {sz, sxz, szz + eps, 0}};
  // Gaussian elimination with partial pivoting.
  for (int c = 0; c < 3; ++c) {
    int p = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[p][k]);
    if (std::fabs(m[c][c]) < 1e-12) continue;
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      double f = m[r][c] / m[c][c];
      for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
    }
  }
  double a = std::fabs(m[0][0]) > 1e-12 ? m[0][3] / m[0][0] : mass / n;
  double b = std::fabs(m[1][1]) > 1e-12 ? m[1][3] / m[1][1] : 0;
  double c = std::fabs(m[2][2]) > 1e-12 ? m[2][3] / m[2][2] : 0;
  double total = 0;
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(std::max(0.0, a + b * x[i] + c * z[i]));
    total += out[i];
  }
  for (int i = 0; i < n; ++i) out[i] = total > 0 ? static_cast<float>(out[i] * mass / total) : mass / n;
}

// Slows a spin towards zero by at most dw without reversing it.
float Retard(float omega, float dw) {
  if (std::fabs(omega) <= dw) return 0.0f;
  return omega - std::copysign(dw, omega);
}

}  // namespace

void WorldImpl::UpdateWheels(float dt) {
  float g = glm::length(world.gravity());
  for (BodySlot* bp : stepped) {  // a resting body has no wheels
    BodySlot& b = *bp;
    if (b.wheels.empty()) continue;
    Rigidbody* rb = b.rb;
    btRigidBody& body = *b.body;
    bool simulate = !rb->isKinematic() && !rb->fellOut_;
    if (simulate && !body.isActive()) {
      bool drive = false;
      for (WheelCollider* w : b.wheels) drive |= w->motorTorque != 0.0f;
      if (!drive) continue;  // asleep: keep the last contact
      body.activate(true);
    }
    const btTransform& tr = body.getWorldTransform();
    Quat rot = glm::normalize(ToQuat(tr.getRotation()));
    Quat inv = glm::inverse(rot);
    Vec3 up = rot * kUp;
    Vec3 ahead = rot * kForward;
    Vec3 com = ToVec(tr.getOrigin());

    int n = std::min(static_cast<int>(b.wheels.size()), kMaxWheels);
    float xs[kMaxWheels], zs[kMaxWheels];
    bool same = n == b.sprungCount && rb->mass() == b.sprungMass;
    for (int i = 0; i < n; ++i) {
      Vec3 local = inv * (b.wheels[static_cast<size_t>(i)]->transform().position() - com);
      xs[i] = local.x;
      zs[i] = local.z;
      same = same && xs[i] == b.sprungX[i] && zs[i] == b.sprungZ[i];
    }
    // The shares change only when the wheels move against the body or its mass changes.
    if (!same) {
      SprungMasses(xs, zs, n, rb->mass(), b.sprungShares);
      std::copy(xs, xs + n, b.sprungX);
      std::copy(zs, zs + n, b.sprungZ);
      b.sprungCount = n;
      b.sprungMass = rb->mass();
    }
    const float* shares = b.sprungShares;

    // One walk of the broadphase for all the wheels' rays, close together under the body.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < n; ++i) {
      const WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
      const Vec3 top = w.transform().TransformPoint(w.center);
      const Vec3 bottom = top - up * (std::max(w.suspensionDistance, 0.0f) + std::max(w.radius, 0.01f));
      lo.setMin(ToBt(glm::min(top, bottom)));
      hi.setMax(ToBt(glm::max(top, bottom)));
    }
    const btVector3 slack(kGatherSlack, kGatherSlack, kGatherSlack);
    GatherLeaves(btDbvtVolume::FromMM(lo - slack, hi + slack), wheelLeaves);

    for (int i = 0; i < n; ++i) {
      WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
      w.sprungMass_ = shares[i];
      float r = std::max(w.radius, 0.01f);
      float travel = std::max(w.suspensionDistance, 0.0f);
      float inertia = 0.5f * std::max(w.mass, 0.01f) * r * r;
      Vec3 top = w.transform().TransformPoint(w.center);
      float len = travel + r;
      closestRay.Reset(ToBt(top), ToBt(top - up * len), world.CollisionMask(w.gameObject().layer()),
                       false, &body);
      RayTestAmong(wheelLeaves, closestRay.m_rayFromWorld, closestRay.m_rayToWorld, closestRay);
      float brakeStep = std::max(w.brakeTorque, 0.0f) / inertia * dt;
      if (!closestRay.hasHit()) {
        w.grounded_ = false;
        w.wheelDrop_ = travel;
        w.compression_ = 0.0f;
        w.lastCompression_ = 0.0f;
        w.omega_ += w.motorTorque / inertia * dt;
        w.omega_ = Retard(w.omega_, brakeStep + std::fabs(w.omega_) * 0.05f * dt);
      } else {
        float d = closestRay.m_closestHitFraction * len;
        Vec3 point = ToVec(closestRay.m_hitPointWorld);
        Vec3 normal = glm::normalize(ToVec(closestRay.m_hitNormalWorld));
        ColliderSlot* groundSlot = Resolve(closestRay.m_collisionObject, closestRay.part);
        const btRigidBody* ground = btRigidBody::upcast(closestRay.m_collisionObject);

        float comp = len - d;
        float springComp = std::min(comp, travel);
        w.grounded_ = true;
        w.wheelDrop_ = std::max(d - r, 0.0f);
        w.compression_ = travel > 0.0f ? springComp / travel : 1.0f;
        float compVel = (springComp - w.lastCompression_) / dt;
        w.lastCompression_ = springComp;

        Vec3 rel = point - com;
        Vec3 vPoint = ToVec(body.getVelocityInLocalPoint(ToBt(rel)));
        if (ground && !ground->isStaticObject())
          vPoint -= ToVec(ground->getVelocityInLocalPoint(ToBt(point) - ground->getWorldTransform().getOrigin()));
        const JointSpring& sp = w.suspensionSpring;
        float load = sp.spring * (springComp - std::clamp(sp.targetPosition, 0.0f, 1.0f) * travel) +
                     w.sprungMass_ * g + sp.damper * compVel;
        float mShare = w.sprungMass_ > 0.0f ? w.sprungMass_ : rb->mass() / n;
        if (comp > travel) {
          // Bottomed out: the stop takes whatever the body still closes in with.
          float vUp = glm::dot(vPoint, up);
          if (vUp < 0.0f) load += mShare * -vUp / dt;
        }
        load = std::max(load, 0.0f);

        // Steering turns the body's forward about its up axis (the two are perpendicular).
        Vec3 fwd = ahead;
        if (w.steerAngle != 0.0f) {
          float a = w.steerAngle * kDeg2Rad;
          fwd = ahead * std::cos(a) + glm::cross(up, ahead) * std::sin(a);
        }
        fwd = SafeNormalize(fwd - normal * glm::dot(fwd, normal));
        Vec3 side = SafeNormalize(glm::cross(normal, fwd));
        float vx = glm::dot(vPoint, fwd);
        float vy = glm::dot(vPoint, side);

        w.omega_ += w.motorTorque / inertia * dt;
        float denom = std::max(std::fabs(vx), 1.0f);
        float u = w.omega_ * r - vx;
        float sx = u / denom;
        float sy = vy / denom;
        const WheelFrictionCurve& ff = w.forwardFriction;
        const WheelFrictionCurve& sf = w.sidewaysFriction;
        float kx = std::max(ff.stiffness, 0.0f) * load;
        float ky = std::max(sf.stiffness, 0.0f) * load;
        // Never more than what stops the slip within this step: no overshoot, no jitter.
        float fxStop = std::fabs(u) / ((r * r / inertia + 1.0f / mShare) * dt);
        float fyStop = mShare * std::fabs(vy) / dt;
        float fx = std::copysign(std::min(ff.Evaluate(sx) * kx, fxStop), u);
        float fy = -std::copysign(std::min(sf.Evaluate(sy) * ky, fyStop), vy);
        // Friction ellipse: a tyre sliding one way loses grip the other way.
        float px = std::max(ff.extremumValue, 1e-3f) * kx;
        float py = std::max(sf.extremumValue, 1e-3f) * ky;
        if (px > 0.0f && py > 0.0f) {
          float e = (fx / px) * (fx / px) + (fy / py) * (fy / py);
          if (e > 1.0f) {
            float s = 1.0f / std::sqrt(e);
            fx *= s;
            fy *= s;
          }
        }
        w.omega_ -= fx * r / inertia * dt;
        w.omega_ = Retard(w.omega_, brakeStep + kRollingResistance * load * r / inertia * dt);

        if (simulate) {
          Vec3 force = fwd * fx + side * fy + up * load;
          body.applyForce(ToBt(force), ToBt(rel));
          if (ground && !ground->isStaticOrKinematicObject()) {
            auto* g2 = const_cast<btRigidBody*>(ground);
            g2->applyForce(ToBt(-force), ToBt(point) - g2->getWorldTransform().getOrigin());
            g2->activate(true);
          }
        }
        WheelHit& h = w.hit_;
        h.collider = groundSlot ? groundSlot->collider : nullptr;
        h.object = groundSlot ? &groundSlot->collider->gameObject() : nullptr;
        h.point = point;
        h.normal = normal;
        h.forwardDir = fwd;
        h.sidewaysDir = side;
        h.force = load;
        h.forwardSlip = sx;
        h.sidewaysSlip = sy;
      }
      if (!std::isfinite(w.omega_)) w.omega_ = 0.0f;
      w.rpm_ = w.omega_ * 60.0f / (2.0f * kPi);
      w.spin_ = std::fmod(w.spin_ + w.omega_ * dt, 2.0f * kPi);
    }
  }
}

}  // namespace zn::detail
