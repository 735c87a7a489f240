/*
 * Checks the salted MD5 helper and the money check built on it. WriteMoney stores the amount
 * together with a digest of its decimal text plus a salt, and VerifyMoney accepts the amount only
 * if that digest matches, otherwise setting it to zero. Expected digests are literals made with
 * another tool, so an error in the helper cannot confirm itself.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/prefs/Md5Sum.h"
#include "engine/prefs/MoneyIntegrity.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

bool IsAlnum10(const std::string& s) {
  if (s.size() != 10) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

TEST(Md5Sum, MatchesDigestsComputedElsewhere) {
  // Reference values from coreutils md5sum over the same bytes.
  const IntegritySettings defaults;
  EXPECT_EQ(Md5Sum("250"), "ae93cbccdd8b6e2f5a711aa524376642");  // "250" + default salt
  EXPECT_EQ(Md5Sum("0"), "d64e4f653c62a0b476f29493f56a035c");
  IntegritySettings unsalted;
  unsalted.salt = "";
  EXPECT_EQ(Md5Sum("", unsalted), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Sum("abc", unsalted), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Sum("h\xc3\xa9llo", unsalted), "be50e8478cf24ff3595bc7307fb91b50") << "UTF-8 bytes as given";
  // Shows where the salt goes: it is appended to the text, so hashing the joined string without a
  // salt gives the same digest.
  EXPECT_EQ(Md5Sum("250"), Md5Sum("250" + defaults.salt, unsalted));
}

TEST(Md5Sum, DefaultsAreFixedTenCharacterNames) {
  const IntegritySettings s;
  EXPECT_TRUE(IsAlnum10(s.salt));
  EXPECT_TRUE(IsAlnum10(s.moneyDigestKey));
  // The two must differ: the key name is readable in the store, and must not give away the salt.
  EXPECT_NE(s.salt, s.moneyDigestKey);
  EXPECT_EQ(s.moneyKey, "money");
}

// Digests of the stored texts, from coreutils md5sum (text + salt), never from the code under test.
constexpr const char* kMd5Of250 = "ae93cbccdd8b6e2f5a711aa524376642";        // "250Kt7vQm2xRa"
constexpr const char* kMd5Of0 = "d64e4f653c62a0b476f29493f56a035c";          // "0Kt7vQm2xRa"
constexpr const char* kMd5OfMinus150 = "f183a7fe728b89ca49eb628b6d06b509";   // "-150Kt7vQm2xRa"
// A well-formed digest of the right amount under a different salt, used below to show that the
// salt takes part in the check.
constexpr const char* kMd5Of250OtherSalt = "ce1133c063458a7e24523cf57c3708d3";  // "2500000000000"
constexpr const char* kMd5Of40Custom = "4d9c6d1d8714fd11ee68fb15bddb26dc";   // "40abcdefghij"

class MoneyTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  PrefsStore store{dir.File("prefs.sqlite")};
  // Default settings, the same ones WriteMoney and VerifyMoney use when called without any; the
  // tests take the digest key's name from here.
  IntegritySettings settings;
};

TEST_F(MoneyTest, WrittenMoneyVerifiesAndSurvivesReopen) {
  ASSERT_TRUE(MoneyIntegrity::WriteMoney(store, 250));
  EXPECT_EQ(store.GetInt("money"), 250);
  EXPECT_EQ(store.GetString(settings.moneyDigestKey), kMd5Of250);
  EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), 250);

  MoneyIntegrity::WriteMoney(store, -150);  // negative money has a digest like any other
  EXPECT_EQ(store.GetString(settings.moneyDigestKey), kMd5OfMinus150);
  EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), -150);
}

TEST_F(MoneyTest, TamperedOrUnsignedMoneyIsResetToZero) {
  struct Case {
    const char* name;
    void (*tamper)(PrefsStore&, const IntegritySettings&);
  };
  // Each entry spoils one half of the amount and digest pair. The capitals case shows that the
  // comparison is case-sensitive, even though both spellings stand for the same number.
  const Case cases[] = {
      {"edited value", [](PrefsStore& s, const IntegritySettings&) { s.SetInt("money", 99999); }},
      {"digest deleted", [](PrefsStore& s, const IntegritySettings& k) { s.DeleteKey(k.moneyDigestKey); }},
      {"digest of another salt",
       [](PrefsStore& s, const IntegritySettings& k) { s.SetString(k.moneyDigestKey, kMd5Of250OtherSalt); }},
      {"digest in capitals",
       [](PrefsStore& s, const IntegritySettings& k) { s.SetString(k.moneyDigestKey, "AE93CBCCDD8B6E2F5A711AA524376642"); }},
      {"digest stored as int", [](PrefsStore& s, const IntegritySettings& k) { s.SetInt(k.moneyDigestKey, 1); }},
  };
  for (const Case& c : cases) {
    // Starts each case from a valid pair, since the case before left the money at 0.
    MoneyIntegrity::WriteMoney(store, 250);
    c.tamper(store, settings);
    EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), 0) << c.name;
    // The default of -1 separates a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("money", -1), 0) << c.name;
    EXPECT_EQ(store.GetString(settings.moneyDigestKey), kMd5Of0) << c.name << ": saved again with a fresh digest";
    // The reset leaves a valid pair behind, so a second check has nothing more to correct.
    EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), 0) << c.name;
  }
}

TEST_F(MoneyTest, NoMoneyStoredLeavesTheStoreAlone) {
  // Without a stored amount there is nothing to reset: the result is 0 and neither key is created.
  EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), 0);
  EXPECT_FALSE(store.HasKey("money"));
  EXPECT_FALSE(store.HasKey(settings.moneyDigestKey));
}

TEST_F(MoneyTest, OtherSettingsUseTheirOwnKeys) {
  IntegritySettings custom;
  custom.salt = "abcdefghij";
  custom.moneyDigestKey = "KeyKeyKey1";
  // Only the salt and the digest key are changed, so the amount still goes under the default money
  // key.
  MoneyIntegrity::WriteMoney(store, 40, custom);
  EXPECT_EQ(store.GetString("KeyKeyKey1"), kMd5Of40Custom);
  EXPECT_FALSE(store.HasKey(settings.moneyDigestKey));
  EXPECT_EQ(MoneyIntegrity::VerifyMoney(store, custom), 40);
  // Kept last because it changes the store: the default check finds 40 without its digest and
  // resets it to 0.
  EXPECT_EQ(MoneyIntegrity::VerifyMoney(store), 0) << "the default digest key holds nothing";
}

}  // namespace
}  // namespace zn
