/*
 * Turns JSON text into a list of weapons, or into one error text and an empty list.
 * LoadWeaponTable reads the file and hands its text to ParseWeaponTable, which checks the outline
 * of the document and then runs ReadWeapon with a fresh Reader on each list entry. The Reader's
 * typed methods fetch through Get and report through Fail, so ReadWeapon can read field after
 * field without testing each result. One bad field empties the whole table, so a caller gets a
 * complete table or none.
 */
#include "weapons/WeaponData.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace Zarnet {
namespace {

using nlohmann::json;

// Reads one weapon's fields; the first problem is kept with the field's path and later reads
// are skipped.
struct Reader {
  // `at` is the path put before a field name; code that goes into a nested object extends it and
  // must put the old value back. A bad hand position in the third weapon, named Knife, is reported
  // under "weapons[2].(Knife).hand.pos". `error` doubles as the stop flag.
  std::string file, at, error;

  // Returns false whether or not the message was kept, so a typed reader can report and leave in
  // one return statement.
  bool Fail(const std::string& field, const std::string& what) {
    if (error.empty()) error = file + ": " + at + field + ": " + what;
    return false;
  }
  // The pointer leads into `o`, so it holds only while the document lives. nullptr means a missing
  // field or an earlier error; a field holding JSON null still gives a real pointer, which the
  // leftGrip case in ReadWeapon relies on.
  const json* Get(const json& o, const char* field) {
    if (!error.empty()) return nullptr;
    auto it = o.find(field);
    if (it == o.end()) {
      Fail(field, "missing");
      return nullptr;
    }
    return &*it;
  }
  // Both bounds are inclusive. The test is made on the double, before narrowing, so 1e300 is
  // refused and never cast to float. On failure `out` keeps its value.
  bool Number(const json& o, const char* field, float lo, float hi, float& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_number()) return Fail(field, "must be a number");
    double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      std::ostringstream s;
      s << "must be in [" << lo << ", " << hi << "]";
      return Fail(field, s.str());
    }
    out = static_cast<float>(d);
    return true;
  }
  // A value written as 5.0 is refused, because the JSON library stores it as a floating-point
  // number. The range is tested in long long, so 4294967297 cannot wrap to 1 on its way to int.
  bool Int(const json& o, const char* field, int lo, int hi, int& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(field, "must be a whole number");
    long long n = v->get<long long>();
    if (n < lo || n > hi) return Fail(field, "must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    out = static_cast<int>(n);
    return true;
  }
  bool Bool(const json& o, const char* field, bool& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_boolean()) return Fail(field, "must be true or false");
    out = v->get<bool>();
    return true;
  }
  bool String(const json& o, const char* field, std::string& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) return Fail(field, "must be a non-empty text");
    out = v->get<std::string>();
    return true;
  }
  // Components are written one by one, so a bad third number leaves the first two in `out`;
  // ParseWeaponTable then drops that weapon.
  bool Vec3(const json& o, const char* field, float lo, float hi, zn::Vec3& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) return Fail(field, "must be [x, y, z]");
    for (int i = 0; i < 3; ++i) {
      const json& c = (*v)[static_cast<size_t>(i)];
      if (!c.is_number() || !std::isfinite(c.get<double>()) || c.get<double>() < lo || c.get<double>() > hi)
        return Fail(field, "must be three numbers in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
      out[i] = c.get<float>();
    }
    return true;
  }
  // Keys [[t, v], ...] with t in [0, 1] rising and v in [-1, 1].
  bool Curve(const json& o, const char* field, WeaponCurve& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_array() || v->empty() || v->size() > 16) return Fail(field, "must be 1 to 16 keys [time, value]");
    // Starts below the lowest legal time, so a first key at time 0 passes the rising test.
    float last = -1.0f;
    for (const json& k : *v) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
        return Fail(field, "each key must be [time, value]");
      double t = k[0].get<double>(), y = k[1].get<double>();
      if (!std::isfinite(t) || !std::isfinite(y) || t < 0 || t > 1 || y < -1 || y > 1)
        return Fail(field, "key times must be in [0, 1] and values in [-1, 1]");
      // Times are compared as the floats that get stored: two different doubles that round to the
      // same float are refused too. Neighbouring keys of a parsed curve therefore have a positive
      // span in WeaponCurve::Evaluate.
      if (static_cast<float>(t) <= last) return Fail(field, "key times must rise");
      last = static_cast<float>(t);
      out.keys.emplace_back(static_cast<float>(t), static_cast<float>(y));
    }
    return true;
  }
  // An empty clip list is accepted, but the key must be there. Names are appended to `out`, so it
  // has to arrive without names.
  bool Sounds(const json& o, const char* field, AudioHolder& out) {
    const json* v = Get(o, field);
    if (!v) return false;
    if (!v->is_object()) return Fail(field, "must be {\"clips\": [...], \"minPitch\": n, \"maxPitch\": n}");
    const std::string outer = at;
    at += std::string(field) + ".";
    const json* clips = Get(*v, "clips");
    if (clips) {
      if (!clips->is_array() || clips->size() > 8) {
        Fail("clips", "must be a list of up to 8 clip names");
      } else {
        for (const json& c : *clips) {
          if (!c.is_string() || c.get_ref<const std::string&>().empty()) {
            Fail("clips", "must hold clip names");
            break;
          }
          out.names.push_back(c.get<std::string>());
        }
      }
    }
    Number(*v, "minPitch", 0.1f, 3.0f, out.minPitch);
    Number(*v, "maxPitch", 0.1f, 3.0f, out.maxPitch);
    // Equal pitches pass and give a fixed pitch.
    if (error.empty() && out.maxPitch < out.minPitch) Fail("maxPitch", "must not be below minPitch");
    at = outer;
    return error.empty();
  }
};

// The match is exact, including case; on failure `t` is left as it was.
bool ParseType(const std::string& s, WeaponType& t) {
  static const std::pair<const char*, WeaponType> kTypes[] = {
      {"melee", WeaponType::melee},   {"pistol", WeaponType::pistol}, {"rifle", WeaponType::rifle},
      {"minigun", WeaponType::minigun}, {"rocket", WeaponType::rocket}, {"flame", WeaponType::flame}};
  for (const auto& [name, type] : kTypes)
    if (s == name) return t = type, true;
  return false;
}

bool ParsePage(const std::string& s, WeaponPage& p) {
  static const std::pair<const char*, WeaponPage> kPages[] = {
      {"melee", WeaponPage::melee}, {"pistols", WeaponPage::pistols}, {"light", WeaponPage::light}, {"heavy", WeaponPage::heavy}};
  for (const auto& [name, page] : kPages)
    if (s == name) return p = page, true;
  return false;
}

void ReadWeapon(Reader& r, const json& o, Weapon& w) {
  if (!o.is_object()) {
    r.Fail("", "must be an object");
    return;
  }
  // Id and name come first so that later errors can carry the name in their path; without a name
  // there is nothing to add, hence the early return.
  r.Int(o, "id", 0, 255, w.id);
  r.String(o, "name", w.name);
  if (!r.error.empty()) return;
  r.at += "(" + w.name + ").";
  std::string s;
  // String must succeed before `s` is parsed; `s` is reused for the page and would otherwise still
  // hold the type.
  if (r.String(o, "type", s) && !ParseType(s, w.weaponType))
    r.Fail("type", "must be one of melee, pistol, rifle, minigun, rocket, flame");
  if (r.String(o, "page", s) && !ParsePage(s, w.page)) r.Fail("page", "must be one of melee, pistols, light, heavy");
  r.Bool(o, "have", w.have);
  r.Int(o, "bulletAmount", 1, 32, w.bulletAmount);
  r.Number(o, "spread", 0.0f, 100.0f, w.spread);
  r.Number(o, "range", 0.5f, 2000.0f, w.range);
  r.Number(o, "fireRate", 0.01f, 10.0f, w.fireRate);
  r.Int(o, "magazineAmmo", 1, 10000, w.magazineAmmo);
  r.Int(o, "maxAmmo", 0, 100000, w.maxAmmo);
  r.Number(o, "damage", 0.0f, 10000.0f, w.damage);
  r.Number(o, "randomDamage", 0.0f, 10000.0f, w.randomDamage);
  // Compares two fields, so it has to follow both reads: damage 20 with randomDamage 20 passes, 25
  // fails.
  if (r.error.empty() && w.randomDamage > w.damage) r.Fail("randomDamage", "must not exceed damage");
  r.Bool(o, "onIdleDisableOh", w.onIdleDisableOh);
  r.Bool(o, "scope", w.scope);
  r.Bool(o, "useGren", w.useGren);
  if (const json* hand = r.Get(o, "hand")) {
    if (!hand->is_object()) {
      r.Fail("hand", "must be {\"pos\": [x, y, z], \"rot\": [x, y, z]}");
    } else {
      const std::string outer = r.at;
      r.at += "hand.";
      r.Vec3(*hand, "pos", -2.0f, 2.0f, w.m_h_ik.pos);
      r.Vec3(*hand, "rot", -360.0f, 360.0f, w.m_h_ik.rot);
      r.at = outer;
    }
  }
  r.Curve(o, "recoilY", w.recoilY);
  r.Curve(o, "recoilZ", w.recoilZ);
  if (const json* audio = r.Get(o, "audio")) {
    if (!audio->is_object()) {
      r.Fail("audio", "must be {\"firing\": …, \"reload\": …, \"empty\": …}");
    } else {
      const std::string outer = r.at;
      r.at += "audio.";
      r.Sounds(*audio, "firing", w.audio.firing);
      r.Sounds(*audio, "reload", w.audio.reload);
      r.Sounds(*audio, "empty", w.audio.empty);
      r.at = outer;
    }
  }
  if (const json* m = r.Get(o, "model")) {
    if (!m->is_object()) {
      r.Fail("model", "must be an object");
    } else {
      const std::string outer = r.at;
      r.at += "model.";
      r.Vec3(*m, "body", 0.0f, 3.0f, w.model.body);
      r.Number(*m, "barrelLength", 0.0f, 3.0f, w.model.barrelLength);
      r.Number(*m, "barrelRadius", 0.0f, 0.5f, w.model.barrelRadius);
      r.Int(*m, "barrels", 1, 12, w.model.barrels);
      r.Vec3(*m, "color", 0.0f, 1.0f, w.model.color);
      // The key is required even for one-handed weapons, where its value is null. Vec3 looks the
      // field up by name itself, so it is given the parent object and not `g`.
      if (const json* g = r.Get(*m, "leftGrip")) {
        if (g->is_null()) {
          w.model.leftGrip = false;
        } else {
          w.model.leftGrip = true;
          r.Vec3(*m, "leftGrip", -2.0f, 2.0f, w.model.leftGripPos);
        }
      }
      r.at = outer;
    }
  }
}

}  // namespace

// Linear search in file order. The weapon stays owned by the table, so the pointer must not
// outlive it unless the caller shares ownership.
const Weapon* WeaponTable::Find(int id) const {
  for (const auto& w : weapons)
    if (w->id == id) return w.get();
  return nullptr;
}

WeaponTable ParseWeaponTable(std::string_view text, const std::string& file) {
  WeaponTable table;
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    table.error = file + ": not valid JSON";
    return table;
  }
  // The order of the tests matters: operator[] with a key throws on a non-object, and on a missing
  // key it would insert a null into this non-const document.
  if (!doc.is_object() || !doc.contains("weapons") || !doc["weapons"].is_array() || doc["weapons"].empty()) {
    table.error = file + ": weapons: missing (a list of weapons)";
    return table;
  }
  std::unordered_set<int> ids;
  const json& list = doc["weapons"];
  for (size_t i = 0; i < list.size(); ++i) {
    Reader r{file, "weapons[" + std::to_string(i) + "]", {}};
    r.at += ".";
    auto w = std::make_shared<Weapon>();
    ReadWeapon(r, list[i], *w);
    // insert reports false in `second` for an id already seen. It runs only after an error-free
    // read, since a failed weapon may not have its id yet.
    if (r.error.empty() && !ids.insert(w->id).second) r.Fail("id", "used by an earlier weapon");
    if (!r.error.empty()) {
      table.error = r.error;
      // Drops the weapons accepted before this one, so no partial table gets out.
      table.weapons.clear();
      return table;
    }
    table.weapons.push_back(std::move(w));
  }
  if (!table.Find(1)) {
    table.error = file + ": weapons: no weapon with id 1 (held at every start)";
    table.weapons.clear();
  }
  return table;
}

WeaponTable LoadWeaponTable(const std::string& dataDir) {
  const std::string file = dataDir + "/weapons/weapons.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    WeaponTable t;
    t.error = file + ": cannot be read";
    return t;
  }
  // An empty file gives empty text here and ends as "not valid JSON" in ParseWeaponTable.
  std::ostringstream text;
  text << in.rdbuf();
  return ParseWeaponTable(text.str(), file);
}

}  // namespace Zarnet
