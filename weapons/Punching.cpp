// Punches: the cadence of the blows while fire is held; the blows land through the clips'
// events (MeleeFight) and the limb triggers (PunchHit).
#include "character/StatesManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameStats.h"
#include "weapons/WeaponHook.h"

namespace Zarnet {

namespace {
constexpr int kPunchVariants = 5;      // "Punch0".."Punch4"
constexpr float kPunchFlagSeconds = 0.1f;
}  // namespace

void StatesManager::Punch(float t) {
  const Weapon* w = curWeapon.w_actual;
  zn::Animator* an = anim.get();
  if (!w) return;
  if (t - curWeapon.lastFired > w->fireRate) {
    curWeapon.lastFired = t;
    if (an) {
      an->SetFloat(hashAnim.punchRandom, static_cast<float>(scene().random().Range(0, kPunchVariants)));
      an->SetBool(hashAnim.punch, true);
    }
    a = 0;
    if (!isAI)
      if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("punches");
  } else if (a > kPunchFlagSeconds) {
    if (an) an->SetBool(hashAnim.punch, false);
  } else {
    a += time().deltaTime;
  }
}

void StatesManager::PunchSound() {
  if (!curWeapon.w_actual) return;
  if (WeaponHook* hook = curWeapon.w_hook.get()) hook->PlayAudio(curWeapon.w_actual->audio.firing, 0.0f);
}

}  // namespace Zarnet
