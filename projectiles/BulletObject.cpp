/*
 * Turns the projectile JSON into a table and looks kinds up by weapon id or name. Loading is all
 * or nothing: the first bad entry sets error and leaves the table empty.
 */
#include "projectiles/BulletObject.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "weapons/DataDir.h"

namespace Zarnet {

// The first match wins for duplicate ids. The pointer leads into the vector, so it holds only
// while the table lives and its vector is unchanged.
const BulletObject* BulletTable::ForWeapon(int id) const {
  for (const BulletObject& b : bullets)
    if (b.weapon == id) return &b;
  return nullptr;
}

const BulletObject* BulletTable::Find(const std::string& name) const {
  for (const BulletObject& b : bullets)
    if (b.name == name) return &b;
  return nullptr;
}

BulletTable LoadBulletTable(const std::string& dataDir) {
  BulletTable t;
  const std::string file = dataDir + "/projectiles/bullets.json";
  std::ifstream in(file);
  if (!in) {
    t.error = file + ": cannot be read";
    return t;
  }
  // With exceptions turned off, malformed text yields a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bullets") || !doc["bullets"].is_array()) {
    t.error = file + ": must be {\"bullets\": [...]}";
    return t;
  }
  // Does nothing once an error is set, so the first message survives. A missing field is an error
  // too, so struct defaults do not stand in for it.
  auto num = [&](const nlohmann::json& o, const char* f, float lo, float hi, float& out) {
    if (!t.error.empty()) return;
    auto it = o.find(f);
    if (it == o.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo ||
        it->get<double>() > hi) {
      t.error = file + ": " + f + " missing or out of range";
      return;
    }
    out = it->get<float>();
  };
  for (const nlohmann::json& o : doc["bullets"]) {
    BulletObject b;
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string() || !o.contains("weapon") ||
        !o["weapon"].is_number_integer()) {
      t.error = file + ": each bullet needs a name and a weapon id";
      break;
    }
    b.name = o["name"].get<std::string>();
    b.weapon = o["weapon"].get<int>();
    num(o, "velocity", 0.0f, 500.0f, b.velocity);
    num(o, "gravity", 0.0f, 100.0f, b.gravity);
    // Kept above zero because ShootGrenade divides by it.
    num(o, "step", 0.001f, 1.0f, b.step);
    num(o, "destroyTime", 0.0f, 60.0f, b.destroyTime);
    num(o, "explosionRadius", 0.0f, 100.0f, b.explosionRadius);
    num(o, "centerDamage", 0.0f, 10000.0f, b.centerDamage);
    if (!t.error.empty()) break;
    t.bullets.push_back(std::move(b));
  }
  if (!t.error.empty()) t.bullets.clear();
  return t;
}

const BulletTable& Bullets() {
  // Loaded once; a failed read stays empty for the whole run.
  static const BulletTable table = LoadBulletTable(DataDir());
  return table;
}

}  // namespace Zarnet
