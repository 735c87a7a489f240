#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

/// A car model's lock in the garage: identity used in the stored keys, whether it may need
/// buying, and its price (0: not for sale; such cars are handed out free in the city).
class CarLocked : public zn::Component {
 public:
  int carId = 0;
  bool carLocked = true;
  int carPrice = 0;
};

}  // namespace Zarnet
