/*
 * Poses a character's upper body on top of its animation. Init hangs a pivot with a right hand
 * target below it, and EquipWeapon gives that target the weapon's resting pose. Tick adds the
 * recoil to that pose, the root motion callback turns the pivot toward the aim point, and the IK
 * callback hands the resulting world poses to the animator. Weights are worked out at the end of
 * an IK call, so they take effect in the next one. Before Init, Tick and both callbacks do
 * nothing.
 */
#include "character/AnimatorHook.h"

#include <cmath>

#include "character/StatesManager.h"
#include "engine/anim/Animator.h"
#include "weapons/WeaponHook.h"

namespace Zarnet {

void AnimatorHook::Init(StatesManager& st) {
  states = &st;
  anim = st.anim;
  if (zn::Animator* a = anim.get())
    if (zn::Transform* s = a->GetBoneTransform(zn::HumanBone::RightUpperArm)) shoulder = &s->gameObject();
  // Init may run again, so the two objects are made only while there is no pivot; otherwise a
  // repeat would add another pair.
  if (!aimPivot) {
    aimPivot = scene().CreateObject("aim pivot", &st.transform());
    rh_target = scene().CreateObject("right hand target", &aimPivot->transform());
  }
  if (shoulder) aimPivot->transform().SetPosition(shoulder->transform().position());
  const zn::Transform& model = transform();
  st.inp.aimPosition = st.transform().position() + model.forward() * 15.0f + zn::Vec3(0, 1.4f, 0);
  recoilIsInit = false;
  recoilT = 0;
  m_h_weight = o_h_weight = l_weight = 0;
  init = true;
}

void AnimatorHook::EquipWeapon(const RuntimeWeapon& rw) {
  // Cleared first, so that a weapon without a grip does not leave the left hand on the previous
  // weapon's.
  lh_target = {};
  grip_ = false;
  if (WeaponHook* h = rw.w_hook.get())
    if (h->leftHandIK) {
      lh_target = h->leftHandIK;
      grip_ = true;
    }
  const Weapon* w = rw.w_actual;
  basePosition = w ? w->m_h_ik.pos : zn::Vec3(0.0f);
  baseRotation = w ? w->m_h_ik.rot : zn::Vec3(0.0f);
  // These point into the Weapon itself, so it has to stay alive until the next equip replaces
  // them.
  recoilY_ = w ? &w->recoilY : nullptr;
  recoilZ_ = w ? &w->recoilZ : nullptr;
  if (zn::GameObject* t = rh_target.get()) {
    t->transform().SetLocalPosition(basePosition);
    t->transform().SetLocalRotation(zn::Euler(baseRotation));
  }
  OnIdleDisableOh = w && w->onIdleDisableOh;
  meleeWeapon = rw.weaponType == WeaponType::melee;
  recoilIsInit = false;
  recoilT = 0;
}

void AnimatorHook::RecoilAnim() {
  if (recoilIsInit) return;
  recoilIsInit = true;
  recoilT = 0;
  ++recoils;
}

void AnimatorHook::Tick() {
  StatesManager* st = states.get();
  if (!init || !recoilIsInit || !st) return;
  // Progress grows by 3 per second: with steps of 0.02 s that is 0.06 each, passing 1 on the 17th,
  // where it is held at 1 so that the curves are last read at their end.
  recoilT += st->delta * 3.0f;
  if (recoilT > 1.0f) {
    recoilT = 1.0f;
    recoilIsInit = false;
  }
  offsetPosition = zn::Vec3(0, 0, recoilZ_ ? recoilZ_->Evaluate(recoilT) : 0.0f);
  offsetRotation = zn::Vec3(-90.0f * (recoilY_ ? recoilY_->Evaluate(recoilT) : 0.0f), 0, 0);
  if (zn::GameObject* t = rh_target.get()) {
    t->transform().SetLocalPosition(basePosition + offsetPosition);
    t->transform().SetLocalRotation(zn::Euler(baseRotation + offsetRotation));
  }
}

void AnimatorHook::HandleShoulder() {
  StatesManager* st = states.get();
  zn::GameObject* p = aimPivot.get();
  if (!st || !p) return;
  lookDir = st->inp.aimPosition - p->transform().position();
  if (zn::GameObject* s = shoulder.get()) p->transform().SetPosition(s->transform().position());
  // With the pivot on the aim point there is no direction to turn to, so the rotation stays.
  if (zn::SqrMagnitude(lookDir) > 1e-12f)
    p->transform().SetRotation(zn::Lerp(p->transform().rotation(), zn::LookRotation(lookDir, zn::kUp), st->delta * 15.0f));
}

void AnimatorHook::OnRootMotion() {
  if (!init) return;
  HandleShoulder();
}

void AnimatorHook::OnIK(int) {
  StatesManager* st = states.get();
  zn::Animator* a = anim.get();
  if (!init || !st || !a) return;
  a->SetLookAtWeight(l_weight, b_weight, 1.0f, 1.0f, 1.0f);
  a->SetLookAtPosition(st->inp.aimPosition);
  zn::Transform* hand = a->GetBoneTransform(zn::HumanBone::RightHand);
  zn::GameObject* rt = rh_target.get();
  const bool right = !meleeWeapon && rt;
  if (right) {
    a->SetIKPositionWeight(zn::AvatarIKGoal::RightHand, m_h_weight);
    a->SetIKRotationWeight(zn::AvatarIKGoal::RightHand, m_h_weight);
    a->SetIKPosition(zn::AvatarIKGoal::RightHand, rt->transform().position());
    a->SetIKRotation(zn::AvatarIKGoal::RightHand, rt->transform().rotation());
  }
  if (zn::GameObject* grip = lh_target.get(); grip && hand) {
    // The weapon hangs under the right hand, which the solver moves onto its target after this
    // call: take the grip where it will be once the right hand is there, not where it is now.
    const zn::Transform& g = grip->transform();
    zn::Vec3 handPos = hand->position();
    zn::Quat handRot = hand->rotation();
    zn::Vec3 gripPos = g.position();
    zn::Quat gripRot = g.rotation();
    if (right && m_h_weight > 0.0f) {
      // The grip is taken into the hand's own space and rebuilt from the hand's blended end pose.
      // Without rotation, a hand at height 1 with its target at 2 and weight 0.5 ends at 1.5, and
      // a grip 0.3 ahead of it stays 0.3 ahead.
      const zn::Quat inv = glm::inverse(handRot);
      const zn::Vec3 localPos = inv * (gripPos - handPos);
      const zn::Quat localRot = inv * gripRot;
      const zn::Vec3 endPos = zn::Lerp(handPos, rt->transform().position(), m_h_weight);
      const zn::Quat endRot = zn::Lerp(handRot, rt->transform().rotation(), m_h_weight);
      gripPos = endPos + endRot * localPos;
      gripRot = endRot * localRot;
    }
    a->SetIKPositionWeight(zn::AvatarIKGoal::LeftHand, o_h_weight);
    a->SetIKRotationWeight(zn::AvatarIKGoal::LeftHand, o_h_weight);
    a->SetIKPosition(zn::AvatarIKGoal::LeftHand, gripPos);
    a->SetIKRotation(zn::AvatarIKGoal::LeftHand, gripRot);
  }
  UpdateWeights();
}

void AnimatorHook::UpdateWeights() {
  StatesManager* st = states.get();
  const float d = st->delta;
  if (st->states.isInteracting) {
    m_h_weight = o_h_weight = l_weight = 0;
    return;
  }
  const bool aiming = st->states.isAiming;
  b_weight = aiming ? 0.4f : 0.3f;
  o_h_weight = (grip_ && lh_target && !disable_o_h) ? 1.0f : 0.0f;
  if (!aiming && OnIdleDisableOh) o_h_weight = 0;
  const zn::Vec3 to = st->inp.aimPosition - st->transform().position();
  const float angle = zn::Angle(st->transform().forward(), to);
  // This limit is wider than the hand's: with the aim point 70 degrees off, the look weight still
  // rises while the right hand's falls back to 0.
  l_weight = zn::Lerp(l_weight, angle < 76.0f ? 1.0f : 0.0f, d * 3.0f);
  const bool hold = aiming && !disable_m_h && angle <= 60.0f;
  m_h_weight = zn::Lerp(m_h_weight, hold ? 1.0f : 0.0f, d * 9.0f);
}

}  // namespace Zarnet
