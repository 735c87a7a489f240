/*
 * Drives the camera rig in one of three modes. Normally the physics step eases the pivot and
 * distance toward the current view, turns the rig from the look input and follows the player. The
 * death view makes that step only orbit, and a running target view makes it stand aside while the
 * frame callback moves the rig in real time. The frame callback also runs the wall pull-in and
 * swaps the fog when the camera crosses the water level. The modes share the same transforms, so
 * each one sets or eases back what another has moved.
 */
#include "character/CameraHandler.h"

#include <cmath>

#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace Zarnet {
namespace {

constexpr uint32_t kObstacleMask = (1u << 0) | (1u << 14);  // 16385
constexpr float kPadUnitsPerSensitivity = 100.0f;

zn::Transform* T(const zn::Weak<zn::GameObject>& o) { return o ? &o->transform() : nullptr; }

}  // namespace

void CameraHandler::Init(InputHandler& inp) {
  if (StatesManager* p = inp.states.get()) {
    player_ = p;
    target = &p->gameObject();
  }
  re = false;
  // Under water the renderer holds the water's fog, and taking it now would make that the surface
  // look. The fog saved on going under is kept instead.
  if (!isUnderwater) KeepSurfaceFog();
  isUnderwater = false;
  SetUnderwaterFog(false);
}

void CameraHandler::KeepSurfaceFog() {
  // Whatever fog the scene has above water is its look, not the water's; it changes with the
  // hour, so it is taken as the camera goes under, not once.
  if (auto* r = scene().Service<zn::Renderer>()) {
    surfaceFog_ = r->settings().fog;
    surfaceFogColor_ = r->settings().fogColor;
    surfaceFogDensity_ = r->settings().fogDensity;
  }
}

void CameraHandler::SetUnderwaterFog(bool on) {
  zn::Renderer* r = scene().Service<zn::Renderer>();
  if (!r) return;
  zn::RenderSettings& s = r->settings();
  s.fog = on ? zn::RenderSettings::Fog::Exponential : surfaceFog_;
  s.fogColor = on ? waterFogColor : surfaceFogColor_;
  s.fogDensity = on ? waterFogDensity : surfaceFogDensity_;
}

void CameraHandler::ReInit() {
  tiltAngle = 0;
  if (zn::Transform* p = T(pivot)) {
    p->SetLocalPosition(zn::Vec3(0.0f));
    p->SetLocalRotation(zn::kIdentity);
  }
  if (zn::Transform* c = T(camTrans)) {
    c->SetLocalPosition(zn::Vec3(0, 0, -2.5f));
    c->SetLocalRotation(zn::kIdentity);
  }
  if (crosshair) crosshair->SetActive(true);
  dead = false;
}

void CameraHandler::OnPhysicsStep() {
  delta = time().fixedDeltaTime;
  if (!target) return;
  if (dead) {
    transform().Rotate(zn::kUp, 3.0f * time().unscaledDeltaTime, zn::Space::World);
    return;
  }
  // OnFrame moves the rig during a target view; following the player here as well would pull
  // against it.
  if (t > 0) return;
  HandleOffsets();
  HandleRotation();
  float rate = (isAiming && isAiming->value) ? values.aimSpeed : values.moveSpeed;
  transform().SetPosition(zn::Lerp(transform().position(), target->transform().position(), zn::Clamp01(rate * delta)));
}

void CameraHandler::HandleOffsets() {
  float fov = values.normalFOV, z = values.normalZ, x = values.normalX;
  float y = (isCrouching && isCrouching->value) ? values.crouchY : values.normalY;
  // The aim view follows the character's aiming state (Zoom held with a weapon that has
  // rounds), not the bare button: with fists nothing is aimed, so the view stays back.
  if (isAiming && isAiming->value) {
    x = values.aimX;
    z = values.aimZ;
  }
  bool scope = isScope && isScope->value;
  // Scope comes last and so overrides both the aim offsets and the crouch height.
  if (scope) {
    x = values.scopeX;
    z = values.scopeZ;
    y = values.scopeY;
    fov = values.scopeFOV;
  }
  // Mirrored after the view is chosen, so it holds for each of them: 0.35 becomes -0.35, and 0.75
  // while aiming becomes -0.75.
  if (isLeftPivot && isLeftPivot->value) x = -x;
  float k = zn::Clamp01(delta * values.adaptSpeed);
  if (zn::Camera* cam = mainCamera.get()) {
    cam->fieldOfView = zn::Lerp(cam->fieldOfView, fov, delta * values.adaptSpeed);
    // The scope picture waits until the zoom is within 2 degrees of its goal. From 60 to 25 with
    // steps of 0.02 s, each step leaves 82% of the 35 degree gap, so it appears after about 15
    // steps. Leaving the scope hides it at once.
    bool scopeView = scope && cam->fieldOfView - fov <= 2.0f;
    cam->cullingMask = scopeView ? scopeMask : normalMask;
    if (scopeImage) scopeImage->SetActive(scopeView);
    for (auto* w : {&crouchBut, &sprintBut, &crosshair})
      if (*w) (*w)->SetActive(!scopeView);
  }
  if (zn::Transform* p = T(pivot)) {
    zn::Vec3 lp = p->localPosition();
    p->SetLocalPosition(zn::Lerp(lp, zn::Vec3(x, y, lp.z), k));
  }
  if (zn::Transform* c = T(camTrans)) {
    zn::Vec3 lp = c->localPosition();
    lp.z = zn::Lerp(lp.z, z, k);
    c->SetLocalPosition(lp);
    zn::Vec3 f = c->forward();
    grenadeHorizontalAngleInput->value = std::atan2(f.x, f.z) * zn::kRad2Deg;
    // Rounding can push a unit vector's component slightly past 1, where asin gives no number,
    // hence the clamp.
    grenadeVerticalAngleInput->value = std::asin(zn::Clamp(f.y, -1.0f, 1.0f)) * zn::kRad2Deg;
  }
}

void CameraHandler::HandleRotation() {
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  float h = 0, v = 0;
  if (in) {
    // The look pad publishes about one unit per 20 px of drag in a frame; the default
    // sensitivity 0.01 turns that into 8 degrees per step.
    h = in->controls().GetAxis("CNMouseX") * rotateSpeed * kPadUnitsPerSensitivity;
    v = in->controls().GetAxis("CNMouseY") * rotateSpeed * kPadUnitsPerSensitivity;
    if (mouse) {
      // Desktop play steers with the mouse, and the on-screen look pad and fire stick, which
      // are shown, turn the view too. The larger one counts: a gamepad's right stick, which
      // feeds both, does not turn twice as fast.
      float mx = in->GetAxis("Mouse X"), my = in->GetAxis("Mouse Y");
      if (std::fabs(mx) > std::fabs(h)) h = mx;
      if (std::fabs(my) > std::fabs(v)) v = my;
    }
  }
  bool aiming = isAiming && isAiming->value;
  float moveH = in ? (mouse ? in->GetAxis("Horizontal") : in->controls().GetAxis("Horizontal")) : 0;
  float moveV = in ? (mouse ? in->GetAxis("Vertical") : in->controls().GetAxis("Vertical")) : 0;
  // Looking, aiming or moving restarts the idle clock; after more than 2 seconds without them the
  // view swings round behind the player.
  if (h != 0 || v != 0 || aiming || moveH != 0 || moveV != 0)
    timeOffset = 0;
  else
    timeOffset += delta;

  if (values.turnSmooth > 0) {
    smoothX = zn::SmoothDamp(smoothX, h, smoothXvelocity, values.turnSmooth, delta);
    smoothY = zn::SmoothDamp(smoothY, v, smoothYvelocity, values.turnSmooth, delta);
  } else {
    smoothX = h;
    smoothY = v;
  }
  if (isScope && isScope->value) {
    smoothX *= 0.5f;
    smoothY *= 0.5f;
  } else if (aiming) {
    smoothX /= 1.3f;
    smoothY /= 1.3f;
  }

  zn::Transform* p = T(pivot);
  if (timeOffset <= 2.0f) {
    // The yaw is kept as a total and written whole, which is how a value set through LookAngle
    // reaches the rig.
    lookAngle += smoothX * values.y_rotate_speed;
    transform().SetRotation(zn::Euler(0, lookAngle, 0));
    tiltAngle -= smoothY * values.x_rotate_speed;
    int weaponId = player_ ? player_->curWeapon.id : 0;
    float upper = (weaponId == 17 || weaponId == 18) ? 20.0f : values.maxAngle;
    // Positive tilt looks down, so the lower limit for weapons 17 and 18 restricts only looking
    // down.
    tiltAngle = zn::Clamp(tiltAngle, values.minAngle, upper);
    if (p) p->SetLocalRotation(zn::Euler(tiltAngle, 0, 0));
  } else {
    float f = time().fixedDeltaTime * offsetSpeed;
    if (target) transform().SetLocalRotation(zn::Lerp(transform().localRotation(), target->transform().localRotation(), f));
    if (p) p->SetLocalRotation(zn::Lerp(p->localRotation(), zn::kIdentity, f));
    lookAngle = transform().localEulerAngles().y;
    // Both angles are read back so that manual control resumes from here without a jump. Euler
    // angles may come as 350 for -10, which the clamp above would otherwise turn into the upper
    // limit.
    if (p) tiltAngle = CheckAngle(p->localEulerAngles().x);
  }
}

void CameraHandler::OnFrame() {
  float dt = time().deltaTime;
  float udt = time().unscaledDeltaTime;
  PullIn(dt);
  if (t > 0) {
    transform().Rotate(zn::kUp, -9.0f * udt, zn::Space::World);
    if (anotherTarget)
      transform().SetPosition(zn::Lerp(transform().position(), anotherTarget->transform().position(), zn::Clamp01(udt * 30.0f)));
    // Counted in unscaled time, since the slow motion would stretch it: 3 seconds at scale 0.3
    // would last 10.
    t -= udt;
    // Marks that a target view has run, so that the branch below ends it exactly once.
    re = true;
  } else if (re) {
    StartRoutine(ObstacleCheckBackIE());
    t = 0;
    scene().time().timeScale = 1.0f;
    // The offsets and the pivot's tilt are eased or set again by the physics step, but nothing
    // there touches this rotation.
    if (zn::Transform* c = T(camTrans)) c->SetLocalRotation(zn::kIdentity);
    re = false;
  }
  if (zn::Camera* cam = mainCamera.get()) {
    bool under = cam->transform().position().y < waterLevel;
    if (under != isUnderwater) {
      // Has to come before the fog is switched, or the water's own fog would be saved.
      if (under) KeepSurfaceFog();
      isUnderwater = under;
      SetUnderwaterFog(under);
    }
  }
}

zn::Routine CameraHandler::ObstacleCheckBackIE() {
  co_await zn::WaitSeconds{0.5f};
  if (auto* gm = scene().Service<GameManager>()) gm->canCheckObstcl = true;
}

float CameraHandler::checkObstacles(zn::Vec3 camera, zn::Vec3 targetPos, float radius) {
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  if (!world) return 0;
  zn::Vec3 dir = camera - targetPos;
  float dist = glm::length(dir);
  if (dist < 1e-4f) return 0;
  // The hit buffer is shared with FreeDistance and holds 64 entries; the next query overwrites it,
  // so results are used up here.
  int n = world->SphereCastAll(targetPos, radius, dir / dist, dist, _hits.data(),
                               static_cast<int>(_hits.size()), kObstacleMask,
                               zn::QueryTriggers::Ignore);
  if (n == 0) return 0;
  float best = 0;
  const zn::GameObject* self = target.get();
  for (int i = 0; i < n; ++i) {
    const zn::RaycastHit& h = _hits[static_cast<size_t>(i)];
    if (!h.collider || h.collider->isTrigger()) continue;
    // The cast starts at the player's head, so the player's own colliders would otherwise count as
    // walls.
    if (InHiearchyOf(h.object, self)) continue;
    // Measured back from the camera, so the hit nearest the head wins. With the camera 3 m behind
    // the head, hits 1 m and 2.5 m along the line give 2 and 0.5, and 2 is returned.
    best = std::max(best, zn::Distance(camera, h.point));
  }
  return best;
}

bool CameraHandler::InHiearchyOf(const zn::GameObject* t, const zn::GameObject* parent) {
  if (!t || !parent) return false;
  for (const zn::Transform* x = &t->transform(); x; x = x->parent())
    if (&x->gameObject() == parent) return true;
  return false;
}

void CameraHandler::DeathCamera(float z) { StartRoutine(DeathIE(z)); }

zn::Routine CameraHandler::DeathIE(float z) {
  co_await zn::WaitSeconds{0.5f};
  if (zn::Transform* p = T(pivot)) {
    p->SetLocalPosition(zn::Vec3(0.0f));
    p->SetLocalRotation(zn::kIdentity);
  }
  if (zn::Transform* c = T(camTrans)) {
    c->SetLocalPosition(zn::Vec3(0, 2.5f, -z));
    c->SetLocalRotation(zn::Euler(30, 0, 0));
  }
  if (target) transform().SetPositionAndRotation(target->transform().position(), zn::kIdentity);
  if (crosshair) crosshair->SetActive(false);
  // Set last: until now the physics step keeps following the player, and from here on it only
  // orbits, leaving this placement alone.
  dead = true;
}

void CameraHandler::TargetCamera(zn::Transform& point, float seconds) {
  // With the check off, PullIn eases its offset back to zero, so walls do not disturb this view.
  if (auto* gm = scene().Service<GameManager>()) gm->canCheckObstcl = false;
  scene().time().timeScale = 0.3f;
  anotherTarget = &point.gameObject();
  t = seconds;
  if (zn::Transform* p = T(pivot)) {
    p->SetLocalPosition(zn::Vec3(0, 2.5f, 0));
    p->SetLocalRotation(zn::kIdentity);
  }
  if (zn::Transform* c = T(camTrans)) {
    c->SetLocalPosition(zn::Vec3(0, 0, -10));
    c->SetLocalRotation(zn::Euler(13, 0, 0));
  }
}

}  // namespace Zarnet
