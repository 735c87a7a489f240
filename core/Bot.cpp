#include "core/Bot.h"

#include <cmath>

#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "population/CreateAI.h"
#include "population/ZombieAI.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {
namespace {
enum { kHorizontal, kVertical, kRun, kCrouch, kLookX, kLookY, kFire, kAim, kReload };
constexpr float kCornerReached = 0.6f;  // metres (flat distance); corners hug the walls
constexpr float kHeadway = 0.5f;       // m/s the way it means to go, below which it is blocked
constexpr float kTurnFirst = 75.0f;     // degrees off the view beyond which the bot turns before walking
constexpr float kTooCloseSqr = 2.5f * 2.5f;  // a zombie this near is backed away from
}  // namespace

void Bot::OnCreate() {
  pump_.bot = this;
  scene().AddSystem(&pump_);
  path_.corners.reserve(256);
}

void Bot::OnRemove() { scene().RemoveSystem(&pump_); }

void Bot::OnStart() {
  // The bot plays with the touch controls' names; the player is whoever the input drives.
  if (auto* ih = scene().FindObjectOfType<InputHandler>()) {
    ih->mouse = false;
    if (!player) player = ih->states;
  }
  // Help cards are for people.
  if (auto* gm = scene().Service<GameManager>()) gm->helpPanel = nullptr;
  camera_ = scene().FindObjectOfType<CameraHandler>();
  if (CameraHandler* cam = camera_.get()) cam->mouse = false;
  if (zn::InputSystem* in = scene().Service<zn::InputSystem>()) {
    auto& c = in->controls();
    ids_[kHorizontal] = c.Id("Horizontal");
    ids_[kVertical] = c.Id("Vertical");
    ids_[kRun] = c.Id("Run");
    ids_[kCrouch] = c.Id("Crouch");
    ids_[kLookX] = c.Id("CNMouseX");
    ids_[kLookY] = c.Id("CNMouseY");
    ids_[kFire] = c.Id("Fire");
    ids_[kAim] = c.Id("Zoom");
    ids_[kReload] = c.Id("Reload");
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

bool Bot::PickDestination(zn::Vec3 from) {
  hasPath_ = false;
  const zn::NavMesh* mesh = scene().Service<zn::NavMesh>();
  if (!mesh || !mesh->valid()) return false;
  zn::Random& r = scene().random();
  for (int attempt = 0; attempt < 8; ++attempt) {
    float a = r.Range(0.0f, 360.0f) * zn::kDeg2Rad;
    float d = r.Range(0.4f, 1.0f) * walkRange;
    zn::NavHit hit;
    if (!mesh->SamplePosition(from + zn::Vec3(std::sin(a) * d, 0, std::cos(a) * d), hit, 12.0f)) continue;
    if (mesh->CalculatePath(from, hit.position, path_) == zn::NavPathStatus::Invalid) continue;
    if (path_.corners.size() < 2 || path_.Length() < 10.0f) continue;
    corner_ = 1;
    hasPath_ = true;
    return true;
  }
  return false;
}

zn::Vec2 Bot::FollowPath(zn::Vec3 at) {
  auto flat = [](zn::Vec3 v) { return zn::Vec3(v.x, 0, v.z); };
  while (corner_ < path_.corners.size() && zn::SqrMagnitude(flat(path_.corners[corner_] - at)) < kCornerReached * kCornerReached)
    ++corner_;
  if (corner_ >= path_.corners.size()) {
    hasPath_ = false;
    return zn::Vec2(0.0f);
  }
  zn::Vec3 want = zn::SafeNormalize(flat(path_.corners[corner_] - at));
  zn::Vec3 fwd = zn::kForward, right = zn::kRight;
  if (CameraHandler* cam = camera_.get()) {
    fwd = cam->transform().forward();
    right = cam->transform().right();
  }
  return zn::Vec2(glm::dot(want, right), glm::dot(want, fwd));
}

void Bot::Publish() {
  if (!isActiveAndEnabled()) return;
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!in || ids_[kHorizontal] < 0) return;
  float now = static_cast<float>(scene().time().time);
  if (now >= nextPlan_) Plan();

  StatesManager* p = player.get();
  zn::Vec2 move(stick_ > 0 ? side_ : 0.0f, stick_);  // standing means hands off the stick
  bool turning = false;  // standing to turn the view onto a way far off it
  if (p && stick_ > 0) {
    zn::Vec3 at = p->transform().position();
    if (!hasPath_) PickDestination(at);
    if (hasPath_) move = FollowPath(at);
    // A way far off the view (a new one after being blocked, a sharp corner): stand and turn
    // the view onto it first, so the bot looks where it walks.
    if (hasPath_ && glm::length(move) > 0.1f && std::fabs(std::atan2(move.x, move.y)) > kTurnFirst * zn::kDeg2Rad) {
      turning = true;
      look_ = 0.0f;
    }
    // Blocked while pushing (little headway the way it means to go, though it may be sliding
    // along a wall): pick a new way, and the view turns to it. Without a path the walk goes
    // where the view looks, so the view itself turns away from the obstacle.
    if (zn::Rigidbody* rb = p->rigid.get(); rb && !turning) {
      zn::Vec3 fwd = zn::kForward, right = zn::kRight;
      if (CameraHandler* cam = camera_.get()) fwd = cam->transform().forward(), right = cam->transform().right();
      const zn::Vec3 want = zn::SafeNormalize(zn::Vec3(right.x, 0, right.z) * move.x + zn::Vec3(fwd.x, 0, fwd.z) * move.y);
      const float headway = glm::dot(rb->velocity(), want);
      stuckTime_ = headway < kHeadway ? stuckTime_ + time().deltaTime : 0.0f;
      if (stuckTime_ > 0.8f) {
        look_ = hasPath_ ? 0.0f : 60.0f;
        stuckTime_ = 0;
        hasPath_ = false;
        nextPlan_ = now + 1.0f;
      }
    }
  }
  const zn::Vec2 walk = move;  // where the bot means to go, relative to the view
  if (turning) move = zn::Vec2(0.0f);

  // A fight: a character in sight, or a zombie coming for the player. Stand (or step back from
  // a zombie within reach), turn the view on the target, aim, and fire once on it. Out of
  // ammunition with a zombie at hand: fists; a group of zombies further off: a grenade.
  // Degrees the view is off the way to `o`.
  auto offView = [&](const zn::GameObject& o) {
    const zn::Vec3 to = o.transform().position() - p->transform().position();
    const zn::Vec3 fwd = camera_ ? camera_->transform().forward() : p->transform().forward();
    return zn::DeltaAngle(std::atan2(fwd.x, fwd.z) * zn::kRad2Deg, std::atan2(to.x, to.z) * zn::kRad2Deg);
  };
  zn::GameObject* threat = p ? Threat(p->transform().position()) : nullptr;
  const BotBrawler::Controls fists =
      p ? brawler_.Update(scene(), *p, threat, threat ? offView(*threat) : 180.0f, now) : BotBrawler::Controls{};
  const BotGrenadier::Controls nade =
      p && !fists.engaged ? grenadier_.Update(scene(), *p, camera_.get(), now) : BotGrenadier::Controls{};
  const bool armsBusy = fists.engaged || nade.engaged;
  const BotGunner::Controls gun = p && !armsBusy ? gunner_.Update(scene(), *p, camera_.get(), now) : BotGunner::Controls{};
  if (!threat && !armsBusy && p && p->curState == CharState::normal) threat = TrafficTarget(p->transform().position());
  float fightLook = 0.0f, fightLookY = 0.0f;
  zn::Vec3 toThreat(0.0f);
  if (threat) {
    toThreat = threat->transform().position() - p->transform().position();
    fightLook = zn::Clamp(offView(*threat) / 10.0f, -1.0f, 1.0f);
  }
  if (fists.engaged) {
    move = zn::Vec2(0.0f, fists.forward);
  } else if (nade.engaged) {
    move = zn::Vec2(0.0f);
    fightLook = nade.lookX;
    fightLookY = nade.lookY;
  } else if (threat) {
    move = zn::SqrMagnitude(zn::Vec3(toThreat.x, 0, toThreat.z)) < kTooCloseSqr ? zn::Vec2(0.0f, -1.0f) : zn::Vec2(0.0f);
  } else if (gun.engaged) {
    move = zn::Vec2(0.0f);
  }
  if (gun.engaged) {
    fightLook = gun.lookX;
    fightLookY = gun.lookY;
  }
  const bool fighting = threat || gun.engaged || armsBusy;
  armsBusy_ = armsBusy;
  if (fighting) {
    sprint_ = false;
    hasPath_ = false;
    crouchPulse_ = false;
  }

  auto& c = in->controls();
  using S = zn::VirtualInput;
  // A zombie on the way is met with the gun in hand only: not thrown a stray grenade at, nor
  // punched at from afar.
  const Weapon* inHand = p ? p->curWeapon.w_actual : nullptr;
  const bool firearm = !inHand || (inHand->weaponType != WeaponType::melee && !inHand->useGren &&
                                   p->curWeapon.curAmmo + p->curWeapon.curCarrying > 0);
  bool fire = threat != nullptr && firearm, aim = threat != nullptr;
  if (fists.engaged) fire = fists.fire, aim = fists.aim;
  else if (nade.engaged) fire = nade.fire, aim = nade.aim;
  else if (gun.engaged) fire = gun.fire, aim = gun.aim;
  else aim = aim || gun.aim;
  c.SetHeld(ids_[kFire], S::kScript, fire);
  c.SetHeld(ids_[kAim], S::kScript, aim);
  c.SetHeld(ids_[kReload], S::kScript, gun.reload);
  c.SetAxis(ids_[kVertical], S::kScript, move.y);
  c.SetAxis(ids_[kHorizontal], S::kScript, move.x);
  c.SetHeld(ids_[kRun], S::kScript, sprint_);
  c.SetHeld(ids_[kCrouch], S::kScript, crouchPulse_);
  crouchPulse_ = false;  // a press, not a hold
  // Glances when planned; otherwise the view swings round behind the way the bot goes (as it
  // moves, sliding along a wall included; standing, the way it means to go), the faster the
  // farther off it is.
  float lookX = look_ > 1.0f ? 0.12f : (look_ < -1.0f ? -0.12f : 0.0f);
  if (fighting) {
    lookX = fightLook;
  } else if (lookX == 0.0f && p && hasPath_ && glm::length(walk) > 0.1f) {
    zn::Vec2 way = walk;  // x right of the view, y along it
    if (zn::Rigidbody* rb = p->rigid.get(); rb && camera_) {
      const zn::Vec3 v = rb->velocity();
      const zn::Vec2 moving(glm::dot(v, camera_->transform().right()), glm::dot(v, camera_->transform().forward()));
      if (glm::length(moving) > 1.0f) way = moving;
    }
    float offAxis = std::atan2(way.x, way.y) * zn::kRad2Deg;  // degrees right of the view
    if (std::fabs(offAxis) > 10.0f) lookX = zn::Clamp(offAxis / 45.0f, -2.5f, 2.5f) * 0.12f;
  }
  c.SetAxis(ids_[kLookX], S::kScript, lookX);
  look_ = zn::MoveTowards(look_, 0.0f, 60.0f * time().deltaTime);
  c.SetAxis(ids_[kLookY], S::kScript, fighting ? fightLookY : 0.0f);
}

zn::GameObject* Bot::Threat(zn::Vec3 at) const {
  CreateAI* spawner = scene().Service<CreateAI>();
  StatesManager* p = player.get();
  if (!spawner || !p) return nullptr;
  zn::GameObject* best = nullptr;
  float bestSqr = fightRange * fightRange;
  for (size_t i = 0; i < spawner->zombieList.size(); ++i) {
    ZombieAI* ai = spawner->Brain(i);
    if (!ai || ai->dead || ai->target.get() != &p->gameObject()) continue;
    zn::GameObject* z = &ai->gameObject();
    float d = zn::SqrMagnitude(z->transform().position() - at);
    if (d < bestSqr) {
      bestSqr = d;
      best = z;
    }
  }
  return best;
}

zn::GameObject* Bot::TrafficTarget(zn::Vec3 at) {
  const float now = static_cast<float>(scene().time().time);
  if (now < trafficShotEnd_) {
    zn::GameObject* car = trafficTarget_.get();
    AIVehicle* v = car ? car->GetComponent<AIVehicle>() : nullptr;
    if (v && !v->dead) return car;
  }
  trafficTarget_ = nullptr;
  if (now < nextTrafficShot_) return nullptr;
  TrafficSpawner* traffic = scene().Service<TrafficSpawner>();
  if (!traffic) return nullptr;
  AIVehicle* best = nullptr;
  float bestSqr = 30.0f * 30.0f;
  for (const auto& w : traffic->cars()) {
    AIVehicle* v = w.get();
    if (!v || v->dead) continue;
    const float d = zn::SqrMagnitude(v->transform().position() - at);
    if (d < bestSqr) bestSqr = d, best = v;
  }
  if (!best) return nullptr;
  // A short burst, then leave traffic alone for a while.
  trafficTarget_ = &best->gameObject();
  trafficShotEnd_ = now + 1.5f;
  nextTrafficShot_ = now + scene().random().Range(15.0f, 30.0f);
  return trafficTarget_.get();
}

}  // namespace Zarnet
