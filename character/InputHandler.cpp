/*
 * Turns sampled controls into the character's input and state flags and drives its ticks. OnFrame
 * reads the buttons, finds the aim point, settles the flags and fires, then calls Tick;
 * OnPhysicsStep reads the movement axes, builds a camera-relative direction and calls FixedTick.
 * The button fields link the two paths, and p_references carries the scope, crouch, aim and spread
 * values. InitInGame has to run first: both paths return until isInit is set, and again once the
 * character is dead.
 */
#include "character/InputHandler.h"

#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameStats.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Zarnet {

void InputHandler::InitInGame() {
  // The fight's figures are listed from the start, at zero until something happens.
  if (auto* gs = scene().Service<zn::GameStats>())
    for (const char* name : {"shots_fired", "hits", "kills", "head_shots", "weapon_switches", "reloads", "deaths",
                             "punches", "melee_hits"})
      gs->Add(name, 0);
  p_references->Init();
  if (StatesManager* s = states.get()) {
    // Handed over before Init, so the flag is in place when Init equips the starting weapon.
    s->scopeFlag = p_references->isScope;
    s->Init();
  }
  if (CameraHandler* c = camHandler.get()) c->Init(*this);
  if (PlayerManager* pm = p_manager.get()) pm->Init(true, false);
  // Set last, because the frame and physics paths do nothing until start-up is complete.
  isInit = true;
}

void InputHandler::ReInit() {
  if (StatesManager* s = states.get()) {
    s->states.isCrouching = false;
    s->states.isAiming = false;
  }
  p_references->isScope->value = false;
  aimInput = sprintInput = shootInput = false;
}

void InputHandler::OnPhysicsStep() {
  StatesManager* s = states.get();
  if (!isInit || !s || s->states.isDead) return;
  delta = time().fixedDeltaTime;
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (canInput) {
    // Holding fire with a melee weapon roots the character: the axes are zeroed below, so
    // moveAmount becomes 0.
    bool punching = shootInput && s->curWeapon.weaponType == WeaponType::melee;
    if (punching || !in) {
      vertical = horizontal = 0;
    } else if (mouse) {
      vertical = in->GetAxis("Vertical");
      horizontal = in->GetAxis("Horizontal");
    } else {
      vertical = in->controls().GetAxis("Vertical");
      horizontal = in->controls().GetAxis("Horizontal");
    }
    s->inp.horizontal = horizontal;
    s->inp.vertical = vertical;
    // Capped at 1 so a diagonal is no faster than straight ahead: axes of 1 and 1 add up to 2 and
    // give 1.
    s->inp.moveAmount = zn::Clamp01(std::fabs(horizontal) + std::fabs(vertical));
    zn::Vec3 fwd = zn::kForward, right = zn::kRight;
    if (CameraHandler* c = camHandler.get()) {
      fwd = c->transform().forward();
      right = c->transform().right();
    }
    // Direction without strength; the strength of the push travels separately in moveAmount.
    s->inp.moveDirection = zn::SafeNormalize(fwd * vertical + right * horizontal);
    // Turning uses this camera heading while aiming; otherwise it replaces it with the move
    // direction.
    s->inp.rotateDirection = fwd;
  }
  s->FixedTick(delta);
  // The speed is compared squared, so the limit is about 0.71 m/s. It is read after FixedTick has
  // set this step's velocity.
  if (zn::Rigidbody* rb = s->rigid.get(); rb && zn::SqrMagnitude(rb->velocity()) > 0.5f)
    p_references->targetSpread->value = zn::Vec2(180.0f, 180.0f);
}

// Held actions use GetButton and single presses GetButtonDown, so a long press on crouch toggles
// once, not on each frame.
void InputHandler::ReadButtons() {
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!in) return;
  if (mouse) {
    aimInput = in->GetButton("Zoom");
    shootInput = in->GetButton("Fire");
    sprintInput = in->GetButton("Run");
    crouchInput = in->GetButtonDown("Crouch");
    switchInput = in->GetButtonDown("NextWeapon");
  } else {
    auto& c = in->controls();
    aimInput = c.GetButton("Zoom");
    shootInput = c.GetButton("Fire");
    sprintInput = c.GetButton("Run");
    crouchInput = c.GetButtonDown("Crouch");
    reloadInput = c.GetButtonDown("Reload");
    changeInput = c.GetButtonDown("Change");
  }
}

void InputHandler::UpdateAimPosition() {
  StatesManager* s = states.get();
  CameraHandler* c = camHandler.get();
  if (!s || !c || !c->camObst) return;
  zn::Transform& obst = c->camObst->transform();
  // The ray starts 3 units ahead, so whatever stands closer to the camera object cannot stop it.
  zn::Vec3 origin = obst.position() + obst.forward() * 3.0f;
  // Kept when the ray hits nothing: a point 3 + 30 = 33 units ahead of the camera object.
  s->inp.aimPosition = origin + obst.forward() * 30.0f;
  if (zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>()) {
    zn::RaycastHit hit;
    if (world->Raycast(origin, obst.forward(), 100.0f, hit, s->ignoreLayers, zn::QueryTriggers::Ignore))
      s->inp.aimPosition = hit.point;
  }
}

void InputHandler::OnFrame() {
  StatesManager* s = states.get();
  if (!isInit || !s || s->states.isDead) return;
  delta = time().deltaTime;
  // Desktop play steers the view with the mouse: the window locks the cursor for it.
  if (zn::InputSystem* in = scene().Service<zn::InputSystem>()) in->state().mouseLook = mouse;
  // The order matters: UpdateStates acts on fresh buttons and may fire, so the aim point is
  // settled before it.
  ReadButtons();
  UpdateAimPosition();
  UpdateStates();
  // Comes after UpdateStates, which would overwrite the flag, and holds even without ammunition.
  if (alwaysAiming) s->states.isAiming = true;
  s->Tick(delta);
}

void InputHandler::SetPunch(bool on) {
  if (StatesManager* s = states.get())
    if (zn::Animator* a = s->anim.get()) a->SetBool(s->hashAnim.punch, on);
}

// Expects a live StatesManager; OnFrame checks that before calling.
void InputHandler::UpdateStates() {
  StatesManager* s = states.get();
  // Held actions are dropped here, while crouch and reload presses still go through below.
  if (s->states.isInteracting || GameManager::driving) {
    aimInput = sprintInput = shootInput = false;
  }
  PlayerManager* pm = p_manager.get();
  // Crouch toggle wins over sprint; sprint needs stamina and cancels aim and crouch.
  if (crouchInput) {
    s->states.isCrouching = !s->states.isCrouching;
    sprintInput = false;
    s->states.isRunning = false;
  } else if (sprintInput && (!pm || pm->sprintUI.canSp) && (horizontal != 0 || vertical != 0)) {
    // The axes tested are those of the last physics step. Without a player manager there is no
    // stamina limit.
    s->states.isRunning = true;
    aimInput = false;
    s->states.isCrouching = false;
    if (pm) pm->DrainStamina(delta);
  } else {
    s->states.isRunning = false;
  }
  p_references->isCrouching->value = s->states.isCrouching;
  if (reloadInput) s->Reload();

  // Aiming needs a loaded weapon. The idle flag keeps the weapon raised after an unaimed shot
  // while fire stays held.
  s->states.isAiming = (aimInput || idle) && s->curWeapon.curAmmo > 0;

  // A tap sets oneShot, so the shot is still served if the button is released during the raise
  // delay.
  if (shootInput || oneShot) {
    // A request pending in oneShot is kept through the interaction, but its raise and spin-up
    // timers start again from zero.
    if (s->states.isInteracting) {
      SetPunch(false);
      idle = false;
      t = r = 0;
    } else {
      oneShot = true;
      if (!s->states.isAiming) idle = true;
      s->states.isAiming = s->curWeapon.curAmmo > 0;
      bool melee = s->curWeapon.weaponType == WeaponType::melee;
      // A shot from the hip waits until t passes 0.3 s so the weapon can come up. With 0.125 s
      // frames t reaches 0.375 after three, and the fourth fires. While fire stays held t is not
      // reset, so later shots skip the wait.
      if (idle && t <= 0.3f && s->states.isAiming && !melee) {
        t += delta;
      } else {
        // Serving the request, stamped with real time so slow motion keeps the fire rate.
        oneShot = false;
        const float now = static_cast<float>(time().realtimeSinceStartup);
        switch (s->curWeapon.weaponType) {
          case WeaponType::flame:
            shootActual = s->ShootFlame(now);
            break;
          case WeaponType::melee:
            shootActual = false;
            s->Punch(now);
            break;
          case WeaponType::minigun:
            // The minigun spins up until r passes 0.6 s. Since oneShot is already cleared, fire
            // must stay held; letting go resets r.
            if (r <= 0.6f) {
              r += delta;
              break;
            }
            [[fallthrough]];
          default:
            // Scaled by a hundredth: the 180 written while moving becomes 1.8.
            s->inp.targetSpread = p_references->targetSpread->value.x * 0.01f;
            shootActual = s->ShootWeapon(now);
            if (shootActual) p_references->targetSpread->Apply(zn::Vec2(40.0f, 40.0f));
            break;
        }
      }
    }
  } else {
    // Fire is released and nothing is pending, so the next hip shot waits for the raise again.
    SetPunch(false);
    idle = false;
    t = r = 0;
  }
  // Needs the aim button itself; aiming caused by firing from the hip does not open the scope.
  p_references->isScope->value = aimInput && s->curWeapon.scope;
  p_references->isAiming->value = s->states.isAiming;
  if (mouse && switchInput && !s->states.isInteracting) s->EquipNextRuntimeWeapon();
}

}  // namespace Zarnet
