/*
 * Reads the one variant value as the type a caller wants, trying that type first and then the
 * others it can convert; a value that does not convert gives the fallback, or an empty string from
 * AsString.
 */
#include "engine/core/Arg.h"

namespace zn {

int Arg::AsInt(int fallback) const {
  if (auto* i = std::get_if<int>(&value)) return *i;
  if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return fallback;
}
float Arg::AsFloat(float fallback) const {
  if (auto* f = std::get_if<float>(&value)) return *f;
  if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  return fallback;
}
// Only bool and int convert; a float gives the fallback, even when non-zero.
bool Arg::AsBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&value)) return *b;
  if (auto* i = std::get_if<int>(&value)) return *i != 0;
  return fallback;
}
std::string Arg::AsString() const {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  return {};
}

}  // namespace zn
