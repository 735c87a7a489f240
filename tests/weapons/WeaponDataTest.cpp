/*
 * Checks the weapon table loader against the shipped weapons.json and against copies of it damaged
 * on purpose. The shipped file must load without error and hold the expected ids and flags. Each
 * damaged copy is edited in memory, written back to text and parsed, and must give an empty table
 * with an error that points at the bad place. The last test needs no file and reads a curve at,
 * between and beyond its keys.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "weapons/DataDir.h"
#include "weapons/WeaponData.h"

namespace Zarnet {
namespace {

// Gives the raw text so the cases below can edit the real data. A file that cannot be opened gives
// an empty string, on which the JSON parse in the caller throws.
std::string ShippedText() {
  std::ifstream in(DataDir() + "/weapons/weapons.json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WeaponData, ShippedTableHasTheCatalogueIds) {
  WeaponTable t = LoadWeaponTable(DataDir());
  ASSERT_TRUE(t.ok()) << t.error;
  const std::set<int> want = {0, 1, 2, 3, 4, 5, 6, 10, 11, 15, 17, 18, 19, 20};
  std::set<int> got;
  // A set ignores order and folds duplicates, so a repeated id is left to the "same id twice" case
  // below.
  for (const auto& w : t.weapons) got.insert(w->id);
  EXPECT_EQ(got, want);
  ASSERT_NE(t.Find(15), nullptr);
  EXPECT_TRUE(t.Find(15)->scope);
  EXPECT_TRUE(t.Find(17)->useGren);
  EXPECT_TRUE(t.Find(18)->useGren);
  EXPECT_EQ(t.Find(18)->weaponType, WeaponType::rocket);
  EXPECT_EQ(t.Find(20)->weaponType, WeaponType::minigun);
  EXPECT_EQ(t.Find(19)->weaponType, WeaponType::flame);
  EXPECT_GT(t.Find(5)->bulletAmount, 1);
  EXPECT_TRUE(t.Find(1)->have);
  // Each firearm feels different: no two share damage, fire rate and magazine all at once.
  std::set<std::tuple<float, float, int>> feel;
  for (const auto& w : t.weapons) feel.insert({w->damage, w->fireRate, w->magazineAmmo});
  // Equal triples collapse into one entry, so the sizes match only when every triple differs. Two
  // weapons may still share one or two of the values.
  EXPECT_EQ(feel.size(), t.weapons.size());
}

// Each broken table names the file and the field that is wrong.
TEST(WeaponData, BadValuesNameFileAndField) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> breakIt;
    const char* field;
  };
  // The indices are positions in the shipped array, not ids, so reordering weapons.json breaks
  // these cases even when its data is valid.
  const Case cases[] = {
      {"missing fire rate", [](nlohmann::json& j) { j["weapons"][1].erase("fireRate"); }, "weapons[1].(pistol).fireRate: missing"},
      {"text for damage", [](nlohmann::json& j) { j["weapons"][2]["damage"] = "lots"; }, "(revolver).damage: must be a number"},
      {"zero fire rate", [](nlohmann::json& j) { j["weapons"][3]["fireRate"] = 0; }, "(uzi).fireRate: must be in"},
      {"negative magazine", [](nlohmann::json& j) { j["weapons"][4]["magazineAmmo"] = -3; }, "(scorp).magazineAmmo"},
      {"random part above damage", [](nlohmann::json& j) { j["weapons"][1]["randomDamage"] = 99; }, "(pistol).randomDamage"},
      {"unknown class", [](nlohmann::json& j) { j["weapons"][1]["type"] = "laser"; }, "(pistol).type"},
      {"falling curve keys", [](nlohmann::json& j) { j["weapons"][1]["recoilY"] = {{0.5, 0}, {0.2, 0}}; }, "(pistol).recoilY"},
      {"bad hand pose", [](nlohmann::json& j) { j["weapons"][1]["hand"]["pos"] = {1, 2}; }, "(pistol).hand.pos"},
      {"bad pitch", [](nlohmann::json& j) { j["weapons"][1]["audio"]["firing"]["maxPitch"] = 0.5; }, "(pistol).audio.firing.maxPitch"},
      {"grip not a point", [](nlohmann::json& j) { j["weapons"][1]["model"]["leftGrip"] = "x"; }, "(pistol).model.leftGrip"},
      {"same id twice", [](nlohmann::json& j) { j["weapons"][2]["id"] = 1; }, "weapons[2].(revolver).id: used by an earlier weapon"},
      {"no pistol", [](nlohmann::json& j) { j["weapons"].erase(1); }, "no weapon with id 1"},
      {"no list", [](nlohmann::json& j) { j.erase("weapons"); }, "weapons: missing"},
  };
  const nlohmann::json good = nlohmann::json::parse(ShippedText());
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one edit from hiding or causing the next error.
    nlohmann::json j = good;
    c.breakIt(j);
    WeaponTable t = ParseWeaponTable(j.dump(), "weapons.json");
    EXPECT_FALSE(t.ok()) << c.what;
    // One bad value rejects the whole table, not just its weapon.
    EXPECT_TRUE(t.weapons.empty()) << c.what;
    // Searching back from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(t.error.rfind("weapons.json: ", 0), 0u) << c.what << ": " << t.error;
    EXPECT_NE(t.error.find(c.field), std::string::npos) << c.what << ": " << t.error;
  }
  EXPECT_EQ(ParseWeaponTable("{\"weapons\": [", "w.json").error, "w.json: not valid JSON");
  EXPECT_NE(LoadWeaponTable("/nonexistent").error.find("cannot be read"), std::string::npos);
}

TEST(WeaponData, CurvesReadPiecewiseLinear) {
  WeaponCurve c{{{0.0f, 0.0f}, {0.2f, 0.4f}, {1.0f, 0.0f}}};
  struct Case {
    float t, v;
  };
  // Outside the keys the end values hold. Inside, 0.1 is halfway up the first segment and 0.6
  // halfway down the second, so both read 0.2.
  for (Case k : {Case{-1, 0}, Case{0, 0}, Case{0.1f, 0.2f}, Case{0.2f, 0.4f}, Case{0.6f, 0.2f}, Case{1, 0}, Case{2, 0}})
    EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-6f) << k.t;
}

}  // namespace
}  // namespace Zarnet
