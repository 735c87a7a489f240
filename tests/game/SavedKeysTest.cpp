// The saved-key table against the game: a fresh store read by the city's start gives the
// table's defaults, and every key Save and MissionSave write is in the table with its type.
#include "core/SavedKeys.h"
#include "engine/prefs/IntegritySettings.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

int IntDefault(std::string_view key) {
  const SavedKey* k = FindSavedKey(key, SavedType::Int);
  EXPECT_NE(k, nullptr) << key;
  return k ? k->intDefault : -12345;
}

TEST(SavedKeys, AFreshStoreStartsTheCityWithTheTablesDefaults) {
  GameStage st;
  st.Frames(2);
  EXPECT_EQ(st.player->maxHealth, IntDefault("healthMax"));
  EXPECT_EQ(st.player->curHealth, IntDefault("health"));
  EXPECT_EQ(st.player->curArmor, IntDefault("armor"));
  EXPECT_EQ(st.pm->money, IntDefault("money"));
  EXPECT_EQ(st.gm->maxZombie, IntDefault("TrP"));
  const SavedKey* stamina = FindSavedKey("stamina", SavedType::Float);
  ASSERT_NE(stamina, nullptr);
  EXPECT_FLOAT_EQ(st.pm->sprintUI.maxValue, stamina->floatDefault);
}

// Save writes the profile and MissionSave its "M_" copies; nothing else, and each key is in the
// table with the type it is stored with.
TEST(SavedKeys, SaveAndMissionSaveWriteTheirKeysAsTheTableTypesThem) {
  GameStage st;
  st.pm->weapons = {{0, true, 5, nullptr, true}, {7, true, 30, nullptr}};
  st.Frames(1);
  st.prefs->DeleteAll();
  st.pm->Save(false);
  st.pm->MissionSave();
  struct Written {
    const char* key;
    const char* tableName;  // the key, or its numbered prefix
    SavedType type;
  };
  const Written written[] = {
      {"healthMax", "healthMax", SavedType::Int},     {"health", "health", SavedType::Int},
      {"armor", "armor", SavedType::Int},             {"stamina", "stamina", SavedType::Float},
      {"money", "money", SavedType::Int},             {"Weap0", "Weap", SavedType::Int},
      {"Ammo0", "Ammo", SavedType::Int},              {"Weap7", "Weap", SavedType::Int},
      {"Ammo7", "Ammo", SavedType::Int},              {"SaveID", "SaveID", SavedType::Int},
      {"M_healthMax", "M_healthMax", SavedType::Int}, {"M_health", "M_health", SavedType::Int},
      {"M_armor", "M_armor", SavedType::Int},         {"M_stamina", "M_stamina", SavedType::Float},
      {"M_money", "M_money", SavedType::Int},         {"M_Weap0", "M_Weap", SavedType::Int},
      {"M_Ammo0", "M_Ammo", SavedType::Int},          {"M_Weap7", "M_Weap", SavedType::Int},
      {"M_Ammo7", "M_Ammo", SavedType::Int},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.key);
    EXPECT_TRUE(st.prefs->HasKey(w.key));
    bool listed = false;
    for (const SavedKey& k : kSavedKeys) listed |= k.name == w.tableName && k.type == w.type;
    EXPECT_TRUE(listed);
    if (w.type == SavedType::Float)
      EXPECT_EQ(st.prefs->GetInt(w.key, -7), -7) << "stored as a float";
    else
      EXPECT_EQ(st.prefs->GetFloat(w.key, -7.0f), -7.0f) << "stored as an integer";
  }
  EXPECT_TRUE(st.prefs->HasKey(zn::IntegritySettings{}.moneyDigestKey));
  EXPECT_EQ(st.prefs->Count(), std::size(written) + 1) << "nothing else is written";
}

}  // namespace
}  // namespace Zarnet
