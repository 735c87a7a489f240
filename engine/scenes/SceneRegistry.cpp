/*
 * Keeps scenes in a vector whose positions are the build indices; lookups by name scan it in
 * order.
 */
#include "engine/scenes/SceneRegistry.h"

namespace zn {

void SceneRegistry::Add(std::string name, SceneBuilder build) {
  for (auto& e : entries_)
    if (e.name == name) {
      // Only the builder changes, so the scene keeps its build index.
      e.build = std::move(build);
      return;
    }
  entries_.push_back({std::move(name), std::move(build)});
}

void SceneRegistry::AddAll(const SceneRegistry& other) {
  // Adding {b, c} to {a, b} gives a, b, c, with b's builder taken from the other registry.
  for (const auto& e : other.entries_) Add(e.name, e.build);
}

const SceneRegistry::Entry* SceneRegistry::Find(std::string_view name) const {
  const int i = IndexOf(name);
  // The pointer refers into the vector, so an Add that appends can invalidate it.
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)];
}

const SceneRegistry::Entry* SceneRegistry::At(int index) const {
  return index >= 0 && index < size() ? &entries_[static_cast<size_t>(index)] : nullptr;
}

int SceneRegistry::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string SceneRegistry::NameList() const {
  std::string out;
  for (const auto& e : entries_) out += (out.empty() ? "" : ", ") + e.name;
  return out;
}

}  // namespace zn
