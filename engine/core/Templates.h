#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zn {

class GameObject;

/// Template builders by name (what an editor calls prefabs). A builder fills a fresh root
/// object with components and children.
class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;
  /// Registers or replaces a builder.
  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const;
  /// The builder, or nullptr when none is registered under the name.
  const Builder* Find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Builder, Hash, std::equal_to<>> builders_;
};

}  // namespace zn
