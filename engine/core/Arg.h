#pragma once
#include <string>
#include <variant>

namespace zn {

/// The one argument of a named message or a routine started by name.
struct Arg {
  std::variant<std::monostate, int, float, bool, std::string> value;
  Arg() = default;
  Arg(int v) : value(v) {}
  Arg(float v) : value(v) {}
  Arg(double v) : value(static_cast<float>(v)) {}
  Arg(bool v) : value(v) {}
  Arg(const char* v) : value(std::string(v)) {}
  Arg(std::string v) : value(std::move(v)) {}
  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }
  /// The int, or a float truncated toward zero, or `fallback`.
  int AsInt(int fallback = 0) const;
  float AsFloat(float fallback = 0.0f) const;
  bool AsBool(bool fallback = false) const;
  std::string AsString() const;
};

}  // namespace zn
