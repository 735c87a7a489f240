/*
 * Keeps builders by name; lookups need no temporary string, and a found pointer stays valid when
 * other names are added.
 */
#include "engine/core/Templates.h"

namespace zn {

void Templates::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}
bool Templates::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }
const Templates::Builder* Templates::Find(std::string_view name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

}  // namespace zn
