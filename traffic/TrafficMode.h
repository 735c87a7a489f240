#pragma once

namespace Zarnet {

/// What a controlled road end tells the traffic arriving through it.
enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };

}  // namespace Zarnet
