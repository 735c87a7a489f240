#pragma once
#include "engine/anim/AnimatorController.h"

namespace zn {

/// Layers of the character controllers (the same indices for every character kind).
enum CharacterLayer : int {
  kBaseLayer = 0,       ///< locomotion, crouch, aim strafes, fall; asks for IK
  kUpperBodyLayer = 1,  ///< reloads ("Pistol Reload", "Rifle Reload", "RPG_Reload"), burning
  kFightLayer = 2,      ///< punches "Punch0".."Punch4" (zombies: "Attack")
  kDamageLayer = 3,     ///< hit reactions "Hit0".."Hit2"
  kVehicleLayer = 4,    ///< "Drive Car", "Drive Bike", "Pulled", "Passenger"
};

/// The controller of human characters (player, pedestrians, police, enemies) with every
/// parameter the character code writes. Built once and shared.
ControllerHandle HumanController();
/// The zombie controller: the same parameters and layers, zombie motion.
ControllerHandle ZombieController();

}  // namespace zn
