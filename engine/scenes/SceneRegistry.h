#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zn {

class Scene;

/// Builds the objects of one scene into an empty Scene (its services are already set).
using SceneBuilder = std::function<void(Scene&)>;

/// The scenes a run can start, by build index (the order they were added) and by name.
class SceneRegistry {
 public:
  struct Entry {
    std::string name;
    SceneBuilder build;
  };
  /// Adds a scene at the next build index; a name already present is replaced in place.
  void Add(std::string name, SceneBuilder build);
  /// Adds every entry of another registry, in its order.
  void AddAll(const SceneRegistry& other);
  /// The entry with that name, or nullptr.
  const Entry* Find(std::string_view name) const;
  /// The entry at a build index, or nullptr when out of range.
  const Entry* At(int index) const;
  /// Build index of a name, or -1.
  int IndexOf(std::string_view name) const;
  int size() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& entries() const { return entries_; }
  /// "a, b, c": the names in build order, for error messages.
  std::string NameList() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace zn
