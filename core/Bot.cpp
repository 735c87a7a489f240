#include "core/Bot.h"

#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"

namespace Zarnet {
namespace {
enum { kHorizontal, kVertical, kRun, kCrouch, kLookX, kLookY };
}

void Bot::OnCreate() {
  pump_.bot = this;
  scene().AddSystem(&pump_);
}

void Bot::OnRemove() { scene().RemoveSystem(&pump_); }

void Bot::OnStart() {
  // The bot plays with the touch controls' names; the player is whoever the input drives.
  if (auto* ih = scene().FindObjectOfType<InputHandler>()) {
    ih->mouse = false;
    if (!player) player = ih->states;
  }
  if (auto* cam = scene().FindObjectOfType<CameraHandler>()) cam->mouse = false;
  if (zn::InputSystem* in = scene().Service<zn::InputSystem>()) {
    auto& c = in->controls();
    ids_[kHorizontal] = c.Id("Horizontal");
    ids_[kVertical] = c.Id("Vertical");
    ids_[kRun] = c.Id("Run");
    ids_[kCrouch] = c.Id("Crouch");
    ids_[kLookX] = c.Id("CNMouseX");
    ids_[kLookY] = c.Id("CNMouseY");
  }
  Plan();
}

void Bot::Plan() {
  zn::Random& r = scene().random();
  nextPlan_ = static_cast<float>(scene().time().time) + planSeconds * r.Range(0.5f, 1.5f);
  int mode = r.Range(0, 10);
  stick_ = mode < 8 ? 1.0f : 0.0f;          // mostly on the move
  side_ = r.Range(-0.3f, 0.3f);
  look_ = r.Range(0, 3) == 0 ? r.Range(-40.0f, 40.0f) : 0.0f;  // sometimes sweep the view
  sprint_ = mode >= 4 && mode < 8;
  crouchPulse_ = mode == 9;
}

void Bot::Publish() {
  if (!isActiveAndEnabled()) return;
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!in || ids_[kHorizontal] < 0) return;
  float now = static_cast<float>(scene().time().time);
  if (now >= nextPlan_) Plan();

  // Blocked by a wall while pushing forward: turn the view to find a way round.
  StatesManager* p = player.get();
  if (p && stick_ > 0)
    if (zn::Rigidbody* rb = p->rigid.get()) {
      zn::Vec3 v = rb->velocity();
      stuckTime_ = (v.x * v.x + v.z * v.z) < 0.25f ? stuckTime_ + time().deltaTime : 0.0f;
      if (stuckTime_ > 0.6f) {
        look_ = 60.0f;
        stuckTime_ = 0;
        nextPlan_ = now + 1.0f;
      }
    }

  auto& c = in->controls();
  using S = zn::VirtualInput;
  c.SetAxis(ids_[kVertical], S::kScript, stick_);
  c.SetAxis(ids_[kHorizontal], S::kScript, side_);
  c.SetHeld(ids_[kRun], S::kScript, sprint_);
  c.SetHeld(ids_[kCrouch], S::kScript, crouchPulse_);
  crouchPulse_ = false;  // a press, not a hold
  c.SetAxis(ids_[kLookX], S::kScript, look_ > 1.0f ? 0.12f : (look_ < -1.0f ? -0.12f : 0.0f));
  look_ = zn::MoveTowards(look_, 0.0f, 60.0f * time().deltaTime);
  c.SetAxis(ids_[kLookY], S::kScript, 0.0f);
}

}  // namespace Zarnet
