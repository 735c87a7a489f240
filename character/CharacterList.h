#pragma once
// The scene's characters (every StatesManager since its creation callback, active or not), in
// the order they were made: a scan for characters walks these instead of every object.
#include <cstdint>
#include <vector>

namespace zn {
class Scene;
}

namespace Zarnet {

class StatesManager;

class CharacterList {
 public:
  /// Takes in a created character (the list is made with the first one).
  static void Add(StatesManager& character);
  /// Lets a removed character go; the list goes with its last one.
  static void Remove(StatesManager& character);
  /// The scene's characters in creation order (active or not), or nullptr when it has none.
  static const std::vector<StatesManager*>* Of(const zn::Scene& scene);

 private:
  std::vector<StatesManager*> all_;
};

}  // namespace Zarnet
