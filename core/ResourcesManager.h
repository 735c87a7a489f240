#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Zarnet {

struct Weapon;

/// Every weapon a character can own (one runtime weapon is made per entry for each
/// character, in this order) and the pick-ups non-player characters may drop (template
/// names). Shared by all characters of a scene; read only.
struct ResourcesManager {
  std::vector<std::shared_ptr<const Weapon>> all_weapons;
  std::vector<std::string> all_items;
};

}  // namespace Zarnet
