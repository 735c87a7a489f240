#pragma once

namespace Zarnet {

/// Who drives a vehicle.
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
/// A taxi or cargo vehicle lets the player start the matching delivery job.
enum class VehicleType { None = 0, Taxi = 1, Cargo = 2 };
/// Direction of travel along a road: Right follows previousNode links, Left nextNode links.
enum class WayMove { Center = 1, Right = 2, Left = 3 };
/// The player's car sequence.
enum class PlayerCarStatus { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6, Dead = 7 };
enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3, Dead = 4 };
enum class PlayerHeliStatus { InHeli = 0, Idle = 1, OutHeli = 2, Dead = 3 };
enum class PlayerTankStatus { inTank = 0, Idle = 1, OutTank = 2, Dead = 3 };

}  // namespace Zarnet
