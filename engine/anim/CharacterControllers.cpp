/*
 * Builds the two animator controllers that characters share, one for humans and one for zombies,
 * out of states, blend trees and conditional transitions. Each builder registers the parameters
 * first, because a blend tree looks its parameter up while it is being built, and then adds the
 * layers in the order CharacterLayer numbers them. Helpers for burning, hit reactions and vehicles
 * serve both builders, so those parts follow the same parameters in each. The accessors at the end
 * build a controller on first use and hand out the same one afterwards.
 */
#include "engine/anim/CharacterControllers.h"

#include <string>

#include "engine/anim/HumanoidClips.h"

namespace zn {
namespace {

// An unknown name gives nullptr, the same value the "Empty" states pass on purpose, so a misspelt
// clip name raises no error here.
ClipHandle Clip(const char* name) { return HumanoidClips::Shared().Find(name); }

// Has to run before any Tree1D call, which stores the index FindParameter returns. These names are
// the contract with the code that writes the parameters.
void AddParameters(AnimatorController& c) {
  c.AddFloat("vertical");
  c.AddFloat("horizontal");
  c.AddBool("sprint");
  c.AddBool("aiming");
  c.AddBool("crouch");
  c.AddBool("Falling");
  c.AddInt("weaponType");
  c.AddBool("punch");
  c.AddFloat("punchRandom");
  c.AddTrigger("damage");
  c.AddFloat("damageRandom");
  c.AddBool("Flame");
  c.AddTrigger("death");
  c.AddFloat("deathRandom");
  c.AddBool("DriveCar");
  c.AddBool("DriveBike");
  c.AddFloat("CarStatus");
  c.AddFloat("BikeStatus");
  c.AddBool("Pulled");
  c.AddFloat("PulledStatus");
  c.AddBool("PasTaxi");
  c.AddFloat("PasStatus");
}

BlendTree Tree1D(AnimatorController& c, const char* param,
                 std::initializer_list<std::pair<const char*, float>> children) {
  BlendTree t;
  t.kind = BlendTree::Kind::Simple1D;
  t.parameterX = c.FindParameter(param);
  // Keeps the listed order, so callers must list thresholds ascending: ComputeWeights takes the
  // first and last child as the ends of the range.
  for (auto& [clip, threshold] : children) t.children.push_back({Clip(clip), threshold, Vec2(0.0f)});
  return t;
}

/// A state that returns to "Empty" once it has played through.
void ExitToEmpty(AnimatorController& c, int layer, int state, int empty, float exitTime = 0.95f) {
  auto& t = c.AddTransition(layer, state, empty, 0.12f);
  // No condition is attached, so the exit time alone ends the state.
  t.hasExitTime = true;
  t.exitTime = exitTime;
  t.fixedDuration = true;
}

// The clip loops and has no natural end, so "Flame" both starts and stops it instead of an exit
// time.
void AddBurning(AnimatorController& c, int layer, int empty) {
  int burn = c.AddState(layer, "Burning", Clip("Burning"));
  c.AddCondition(c.AddTransition(layer, empty, burn, 0.1f), "Flame", ConditionMode::If);
  c.AddCondition(c.AddTransition(layer, burn, empty, 0.2f), "Flame", ConditionMode::IfNot);
}

void AddDamageLayer(AnimatorController& c) {
  int layer = c.AddLayer("Damage", 1.0f, LayerBlending::Override, kGroupUpperBody);
  int empty = c.AddState(layer, "Empty", nullptr);
  for (int k = 0; k < 3; ++k) {
    std::string name = "Hit" + std::to_string(k);
    int hit = c.AddState(layer, name, Clip(name.c_str()));
    // Starting from any state lets a new hit cut into a reaction that is still playing.
    auto& t = c.AddTransition(layer, AnimatorTransition::kAnyState, hit, 0.05f);
    t.fixedDuration = true;
    // Without this, a second hit that picks the same reaction could not restart it.
    t.canTransitionToSelf = true;
    c.AddCondition(t, "damage", ConditionMode::If);
    // Each reaction owns a window one unit wide around its number: for k = 1 it runs from 0.5 to
    // 1.5, so a damageRandom of 1 picks Hit1. The windows do not overlap, so one value cannot
    // select two reactions.
    c.AddCondition(t, "damageRandom", ConditionMode::Greater, static_cast<float>(k) - 0.5f);
    c.AddCondition(t, "damageRandom", ConditionMode::Less, static_cast<float>(k) + 0.5f);
    ExitToEmpty(c, layer, hit, empty, 0.9f);
  }
}

void AddVehicleLayer(AnimatorController& c, bool withVehicles) {
  int layer = c.AddLayer("Vehicle", 1.0f, LayerBlending::Override, kGroupAll);
  int empty = c.AddState(layer, "Empty", nullptr);
  // The layer and its empty state exist even without vehicles, which keeps kVehicleLayer a valid
  // index for zombies too.
  if (!withVehicles) return;
  struct Seat {
    const char* state;
    const char* flag;
    const char* status;
    std::initializer_list<std::pair<const char*, float>> phases;
  };
  // The numbers are the status values at which a phase has full weight. Values in a gap blend the
  // neighbours: CarStatus 3 lies midway between 2 and 4, so CarCloseDoor and CarSit get half each.
  // Values outside the range hold the end clip, so PulledStatus 0 still shows PulledOut.
  const Seat seats[] = {
      {"Drive Car", "DriveCar", "CarStatus",
       {{"CarOpenDoor", 0}, {"CarGetIn", 1}, {"CarCloseDoor", 2}, {"CarSit", 4}, {"CarGetOut", 5},
        {"CarCloseDoorOutside", 6}, {"CarGetOutBack", 11}}},
      {"Drive Bike", "DriveBike", "BikeStatus", {{"BikeGetOn", 0}, {"BikeRide", 2}, {"BikeGetOff", 3}}},
      {"Pulled", "Pulled", "PulledStatus", {{"PulledOut", 1}, {"StandUp", 2}}},
      {"Passenger", "PasTaxi", "PasStatus",
       {{"PassengerOpenDoor", 0}, {"PassengerGetIn", 1}, {"PassengerCloseDoor", 2}, {"PassengerSit", 3},
        {"PassengerOpenDoorInside", 4}, {"PassengerGetOut", 5}}},
  };
  for (const Seat& s : seats) {
    int state = c.AddBlendState(layer, s.state, Tree1D(c, s.status, s.phases));
    // The flag enters the state and its clearing leaves it, while the status only moves the blend
    // inside. Seats are not linked to one another, so changing from one to another passes through
    // "Empty".
    c.AddCondition(c.AddTransition(layer, empty, state, 0.1f), s.flag, ConditionMode::If);
    c.AddCondition(c.AddTransition(layer, state, empty, 0.15f), s.flag, ConditionMode::IfNot);
  }
}

// The AddLayer calls, including those inside the two helpers at the end, must stay in
// CharacterLayer order, since game code addresses layers by those numbers.
std::shared_ptr<AnimatorController> BuildHuman() {
  auto c = std::make_shared<AnimatorController>("Human");
  AddParameters(*c);
  // Base layer: locomotion, run, crouch, aim strafes, fall.
  int base = c->AddLayer("Base Layer", 1.0f, LayerBlending::Override, kGroupAll, true);
  int loco = c->AddBlendState(base, "Locomotion", Tree1D(*c, "vertical", {{"Idle", 0}, {"Walk", 1}}));
  int run = c->AddState(base, "Run", Clip("Run"));
  int crouch = c->AddBlendState(base, "Crouch", Tree1D(*c, "vertical", {{"CrouchIdle", 0}, {"CrouchWalk", 1}}));
  BlendTree aim;
  aim.kind = BlendTree::Kind::Freeform2D;
  aim.parameterX = c->FindParameter("horizontal");
  aim.parameterY = c->FindParameter("vertical");
  // About 1/√2, which puts the diagonal strafes on the unit circle, as far from AimIdle as the
  // straight ones.
  const float k = 0.7071f;
  const std::pair<const char*, Vec2> strafes[] = {
      {"AimIdle", {0, 0}},       {"AimForward", {0, 1}},      {"AimForwardRight", {k, k}},
      {"AimRight", {1, 0}},      {"AimBackRight", {k, -k}},   {"AimBack", {0, -1}},
      {"AimBackLeft", {-k, -k}}, {"AimLeft", {-1, 0}},        {"AimForwardLeft", {-k, k}}};
  // The 0.0f fills the 1-D threshold, which a freeform tree does not read.
  for (auto& [clip, pos] : strafes) aim.children.push_back({Clip(clip), 0.0f, pos});
  int aimState = c->AddBlendState(base, "Aim", std::move(aim));
  int fall = c->AddState(base, "Fall", Clip("Fall"));

  c->AddCondition(c->AddTransition(base, AnimatorTransition::kAnyState, fall, 0.2f), "Falling", ConditionMode::If);
  c->AddCondition(c->AddTransition(base, fall, loco, 0.2f), "Falling", ConditionMode::IfNot);
  // Fall is left out, so a character that lands while aiming goes through Locomotion before it
  // reaches Aim.
  for (int from : {loco, run, crouch}) {
    c->AddCondition(c->AddTransition(base, from, aimState, 0.15f), "aiming", ConditionMode::If);
  }
  {
    // The two ways out of Aim test opposite values of "crouch", so once "aiming" clears exactly
    // one of them applies and a crouched character does not stand up in between.
    auto& t = c->AddTransition(base, aimState, loco, 0.2f);
    c->AddCondition(t, "aiming", ConditionMode::IfNot);
    c->AddCondition(t, "crouch", ConditionMode::IfNot);
  }
  {
    auto& t = c->AddTransition(base, aimState, crouch, 0.2f);
    c->AddCondition(t, "aiming", ConditionMode::IfNot);
    c->AddCondition(t, "crouch", ConditionMode::If);
  }
  c->AddCondition(c->AddTransition(base, loco, crouch, 0.25f), "crouch", ConditionMode::If);
  c->AddCondition(c->AddTransition(base, crouch, loco, 0.25f), "crouch", ConditionMode::IfNot);
  {
    // Conditions on one transition must all hold: sprinting on the spot, with "vertical" at 0,
    // stays in Locomotion.
    auto& t = c->AddTransition(base, loco, run, 0.2f);
    c->AddCondition(t, "sprint", ConditionMode::If);
    c->AddCondition(t, "vertical", ConditionMode::Greater, 0.1f);
  }
  // Two separate transitions act as an either-or: releasing sprint or slowing below 0.1 is enough
  // to stop running.
  c->AddCondition(c->AddTransition(base, run, loco, 0.2f), "sprint", ConditionMode::IfNot);
  c->AddCondition(c->AddTransition(base, run, loco, 0.2f), "vertical", ConditionMode::Less, 0.1f);

  // Upper body: reloads are entered by name and play through; burning follows "Flame".
  int upper = c->AddLayer("Upper Body", 1.0f, LayerBlending::Override, kGroupUpperBody);
  int upperEmpty = c->AddState(upper, "Empty", nullptr);
  for (const char* reload : {"Pistol Reload", "Rifle Reload", "RPG_Reload"})
    ExitToEmpty(*c, upper, c->AddState(upper, reload, Clip(reload)), upperEmpty);
  AddBurning(*c, upper, upperEmpty);

  // Fight: "punch" with "punchRandom" 0..4 picks one of five blows.
  int fight = c->AddLayer("Fight", 1.0f, LayerBlending::Override, kGroupAll);
  int fightEmpty = c->AddState(fight, "Empty", nullptr);
  for (int p = 0; p < 5; ++p) {
    std::string name = "Punch" + std::to_string(p);
    int punch = c->AddState(fight, name, Clip(name.c_str()));
    // Blows start from "Empty" and not from any state, so one has to reach its exit before the
    // next begins.
    auto& t = c->AddTransition(fight, fightEmpty, punch, 0.06f);
    t.fixedDuration = true;
    c->AddCondition(t, "punch", ConditionMode::If);
    c->AddCondition(t, "punchRandom", ConditionMode::Greater, static_cast<float>(p) - 0.5f);
    c->AddCondition(t, "punchRandom", ConditionMode::Less, static_cast<float>(p) + 0.5f);
    ExitToEmpty(*c, fight, punch, fightEmpty);
  }
  AddDamageLayer(*c);
  AddVehicleLayer(*c, true);
  return c;
}

// Uses the same parameters and layer order as the human controller, so character code can drive
// either one. Running is a child of the locomotion tree here, not a state of its own: a "vertical"
// of 0.45 mixes ZombieWalk and ZombieRun half and half.
std::shared_ptr<AnimatorController> BuildZombie() {
  auto c = std::make_shared<AnimatorController>("Zombie");
  AddParameters(*c);
  int base = c->AddLayer("Base Layer", 1.0f, LayerBlending::Override, kGroupAll, true);
  int loco = c->AddBlendState(
      base, "Locomotion", Tree1D(*c, "vertical", {{"ZombieIdle", 0}, {"ZombieWalk", 0.2f}, {"ZombieRun", 0.7f}}));
  int fall = c->AddState(base, "Fall", Clip("Fall"));
  c->AddCondition(c->AddTransition(base, AnimatorTransition::kAnyState, fall, 0.2f), "Falling", ConditionMode::If);
  c->AddCondition(c->AddTransition(base, fall, loco, 0.2f), "Falling", ConditionMode::IfNot);

  int upper = c->AddLayer("Upper Body", 1.0f, LayerBlending::Override, kGroupUpperBody);
  int upperEmpty = c->AddState(upper, "Empty", nullptr);
  AddBurning(*c, upper, upperEmpty);

  int fight = c->AddLayer("Fight", 1.0f, LayerBlending::Override, kGroupUpperBody);
  int fightEmpty = c->AddState(fight, "Empty", nullptr);
  int attack = c->AddState(fight, "Attack", Clip("ZombieAttack"));
  // There is a single attack, so "punchRandom" plays no part here.
  c->AddCondition(c->AddTransition(fight, fightEmpty, attack, 0.1f), "punch", ConditionMode::If);
  ExitToEmpty(*c, fight, attack, fightEmpty);
  AddDamageLayer(*c);
  AddVehicleLayer(*c, false);
  return c;
}

}  // namespace

ControllerHandle HumanController() {
  // A function-local static is initialised once, on the first call, even with several threads.
  // That first call also creates the shared clip set, through Clip.
  static const ControllerHandle c = BuildHuman();
  return c;
}

ControllerHandle ZombieController() {
  static const ControllerHandle c = BuildZombie();
  return c;
}

}  // namespace zn
