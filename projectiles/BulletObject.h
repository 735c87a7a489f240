#pragma once
#include <string>
#include <vector>

namespace Zarnet {

/// One projectile kind from data/projectiles/bullets.json. `name` is also the pool tag of its
/// flying template.
struct BulletObject {
  std::string name;
  int weapon = 0;              // the weapon id firing it
  float velocity = 0.0f;       // launch speed, m/s
  float gravity = 9.81f;       // downward acceleration, m/s²
  float step = 0.03f;          // time step of the predicted arc, s
  float destroyTime = 3.0f;    // lifetime and length of the predicted arc, s
  float explosionRadius = 5.0f;
  float centerDamage = 10.0f;  // vehicle damage factor (a vehicle takes ten times this)
};

struct BulletTable {
  std::vector<BulletObject> bullets;
  std::string error;  // empty when the file read cleanly
  /// The kind fired by weapon `id`, or by name; nullptr when none.
  const BulletObject* ForWeapon(int id) const;
  const BulletObject* Find(const std::string& name) const;
};

/// Reads `dataDir`/projectiles/bullets.json; a bad file gives an empty table with `error` set.
BulletTable LoadBulletTable(const std::string& dataDir);
/// The game's table, read from DataDir() on first use.
const BulletTable& Bullets();

}  // namespace Zarnet
