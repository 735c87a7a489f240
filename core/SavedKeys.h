/*
 * Describes the saved game's keys in one compile-time table and finds a plain key's entry by exact
 * name and type. The table only describes: it reads and writes no saved data, and code such as
 * PlayerManager::ZombieUpdate passes its own key and default to the store, so a change on one side
 * must be made on the other too. A name alone does not identify an entry, because "Car" stands
 * both for a plain Int and for the prefix of a numbered Bool. That is why the lookup compares the
 * type and passes over prefixes.
 */
#pragma once
// Every key of the saved game: its name, stored type and the value a read of a missing key
// gives. Keys built from a prefix and a number ("Weap" + id → Weap7) are listed by prefix.
#include <string_view>

namespace Zarnet {

// The type also tells where a default is found: Int uses intDefault and Float uses floatDefault.
// String, Bool and BoolArray have no column of their own, so their defaults are written in the
// note.
enum class SavedType { Int, Float, String, Bool, BoolArray };

// One row of the table. Rows are filled by position, so a new field in the middle would shift the
// values of every row below.
struct SavedKey {
  // Views a string literal, so it stays valid for the whole run.
  std::string_view name;  ///< full key, or the prefix of a numbered key
  // Part of the lookup: asking for "money" as Float finds nothing, because its row is Int.
  SavedType type;
  // For example, "Weap" with 7 gives Weap7, and the Bool row "Car" with 3 and its suffix gives
  // Car3Open. The suffix is named only in the note.
  bool numbered;          ///< a prefix: the key is name + decimal number (+ suffix)
  // Check this before using a default: SaveID has 0 in both columns, but that 0 is filler and not
  // a value to fall back on.
  bool hasDefault;        ///< false: written only, or its default depends on the item (see note)
  // Meaningful only for Int rows with hasDefault set. Not always 0: healthMax gives 100, and HairW
  // gives -1 for none.
  int intDefault;
  // Meaningful only for Float rows with hasDefault set, such as -5.0 for SFX; Int rows carry 0
  // here.
  float floatDefault;
  // Text for the reader; FindSavedKey does not look at it.
  std::string_view note;
};

// clang-format off
inline constexpr SavedKey kSavedKeys[] = {
  // player profile
  {"money",        SavedType::Int,    false, true,  0,  0,     "always written with its digest"},
  {"healthMax",    SavedType::Int,    false, true,  100, 0,    ""},
  {"health",       SavedType::Int,    false, true,  100, 0,    ""},
  {"armor",        SavedType::Int,    false, true,  0,  0,     ""},
  {"stamina",      SavedType::Float,  false, true,  0,  1.0f,  "stamina capacity"},
  {"Weap",         SavedType::Int,    true,  true,  0,  0,     "1 = weapon owned"},
  {"Ammo",         SavedType::Int,    true,  true,  0,  0,     "bullets owned"},
  {"Cloth",        SavedType::Int,    false, true,  0,  0,     "outfit worn"},
  {"Cloth1",       SavedType::Int,    false, true,  0,  0,     ""},
  {"Cloth2",       SavedType::Int,    false, true,  0,  0,     ""},
  {"SaveID",       SavedType::Int,    false, false, 0,  0,     "written only"},
  {"FirstPlay",    SavedType::Int,    false, false, 0,  0,     "written only"},
  {"LastCash",     SavedType::String, true,  false, 0,  0,     "n = 0, 1, 2; written only"},
  {"Destroy",      SavedType::String, true,  false, 0,  0,     "n = 0, 1, 2; written only"},
  {"KillsSes",     SavedType::Int,    false, true,  0,  0,     "most kills in one visit"},
  {"Kills",        SavedType::Int,    false, true,  0,  0,     ""},
  {"DistTravel",   SavedType::Float,  false, true,  0,  0.0f,  ""},
  {"WeapBtn",      SavedType::Int,    false, true,  0,  0,     ""},
  {"MapBtn",       SavedType::Int,    false, true,  0,  0,     ""},
  // mission checkpoint copies
  {"M_healthMax",  SavedType::Int,    false, true,  100, 0,    ""},
  {"M_health",     SavedType::Int,    false, true,  100, 0,    ""},
  {"M_armor",      SavedType::Int,    false, true,  0,  0,     ""},
  {"M_stamina",    SavedType::Float,  false, true,  0,  1.0f,  ""},
  {"M_money",      SavedType::Int,    false, true,  0,  0,     "no digest"},
  {"M_Weap",       SavedType::Int,    true,  true,  0,  0,     ""},
  {"M_Ammo",       SavedType::Int,    true,  false, 0,  0,     "written, never read"},
  // cars
  {"Car",              SavedType::Int,       false, true,  0, 0, "car spawned in the city"},
  {"CarHave",          SavedType::Int,       true,  true,  0, 0, ""},
  {"SelectedCarIndex", SavedType::Int,       false, true,  0, 0, ""},
  {"Car",              SavedType::Bool,      true,  true,  0, 0, "Car<id>Open, default false"},
  {"CarColor",         SavedType::Int,       true,  false, 0, 0, "default: the car's own colour"},
  {"ColorSet",         SavedType::BoolArray, true,  false, 0, 0, "default all true, one per colour"},
  {"ColorState_0_",    SavedType::Int,       true,  false, 0, 0, "written only"},
  // character and weapon customisation
  {"Costume",      SavedType::Int, false, true, 0,  0, ""},
  {"HairM",        SavedType::Int, false, true, 0,  0, ""},
  {"HairW",        SavedType::Int, false, true, -1, 0, "-1 = none"},
  {"Hat",          SavedType::Int, false, true, -1, 0, "-1 = none"},
  {"Beard",        SavedType::Int, false, true, 0,  0, ""},
  {"Glasses",      SavedType::Int, false, true, 0,  0, ""},
  {"Mask",         SavedType::Int, false, true, -1, 0, "-1 = none"},
  {"CostumesSet",  SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"WomenHairSet", SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"MenHairSet",   SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"HatsSet",      SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"BeardsSet",    SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"GlassesSet",   SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"MasksSet",     SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"ClothesSet",   SavedType::BoolArray, false, false, 0, 0, "default all true, one per item"},
  {"WeaponSet",    SavedType::BoolArray, false, false, 0, 0, "default all true"},
  {"WeaponSkinSet",SavedType::BoolArray, false, false, 0, 0, "default all true"},
  {"WeaponSkin",   SavedType::Int, false, true, 0, 0, ""},
  // settings, audio, gifts, consent
  {"Graph",        SavedType::Int,    false, true,  1,  0,      ""},
  {"Rend",         SavedType::Float,  false, false, 0,  0,      "written only"},
  {"TrV",          SavedType::Int,    false, false, 0,  0,      "written only"},
  {"TrP",          SavedType::Int,    false, true,  20, 0,      "people density"},
  {"SFX",          SavedType::Float,  false, true,  0,  -5.0f,  "dB"},
  {"Music",        SavedType::Float,  false, true,  0,  -5.0f,  "dB"},
  {"Sens",         SavedType::Float,  false, true,  0,  0.01f,  ""},
  {"Mus",          SavedType::Int,    false, true,  0,  0,      ""},
  {"Day",          SavedType::Int,    false, true,  1,  0,      "1 to 5"},
  {"LastGiftDate", SavedType::String, false, true,  0,  0,      "default empty"},
  {"PP",           SavedType::Int,    false, true,  0,  0,      ""},
  {"GDPR",         SavedType::Int,    false, true,  0,  0,      ""},
};
// clang-format on

/// The entry for a plain (not numbered) key of this name and type; null when there is none.
constexpr const SavedKey* FindSavedKey(std::string_view name, SavedType type) {
  // Goes through the rows in order and returns the first match. "Car" as Int gives the plain row,
  // while "Car" as Bool gives null, since that row is numbered. "Weap" and "Weap7" give null too:
  // one is a prefix and the other is not in the table.
  for (const SavedKey& k : kSavedKeys)
    if (!k.numbered && k.name == name && k.type == type) return &k;
  // Callers must test for null. A pointer that is returned refers to the table itself, so it stays
  // valid and must not be freed.
  return nullptr;
}

}  // namespace Zarnet
