/*
 * Pins down the exact bytes of stored boolean arrays and what reading gives for absent, foreign or
 * damaged values. The Base64 codec is tested first because the array tests use it to look at raw
 * bytes. The array tests write through ArrayPrefs and check both the round trip and the raw string
 * in the PrefsStore, so a writer and reader that share the same wrong layout still fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/ArrayPrefs.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

// A decoding failure is recorded but does not stop the test: the empty vector returned then fails
// the caller's comparison as well.
std::vector<std::uint8_t> Decoded(const std::string& b64) {
  auto bytes = Base64Decode(b64);
  EXPECT_TRUE(bytes.has_value()) << b64;
  return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(Base64, Rfc4648VectorsBothWays) {
  // Lengths 1 to 6 go twice through each padding form (two, one or no '='). The last row has bytes
  // above 0x7F and needs '/', value 63 of the alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [plain, encoded] : cases) {
    const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(Base64Encode(bytes), encoded);
    EXPECT_EQ(Decoded(encoded), bytes) << encoded;
  }
}

TEST(Base64, RejectsMalformedText) {
  // Each string breaks the form in its own way, such as a length that is not a multiple of four,
  // data after padding, a character outside the alphabet, or padding in the middle of the text.
  for (const char* bad : {"A", "AB=", "Zg=a", "Z===", "Zm9v!A==", "=AAA", "Zg==Zg==", "Zm 9"})
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

class ArrayPrefsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Declared after dir because its path comes from dir; members are destroyed in reverse order, so
  // the store closes before dir goes.
  PrefsStore store{dir.File("prefs.sqlite")};
};

TEST_F(ArrayPrefsTest, StoredFormIsByteExact) {
  // The layout is a type byte 2, a four-byte little-endian count, then the packed bits. Elements 0
  // and 2 are set, so the data byte is 1 + 4 = 5.
  ASSERT_TRUE(ArrayPrefs::SetBoolArray(store, "a", {true, false, true}));
  EXPECT_EQ(store.GetString("a"), "AgMAAAAF");
  EXPECT_EQ(Decoded(store.GetString("a")), (std::vector<std::uint8_t>{2, 3, 0, 0, 0, 5}));

  // An empty array still stores its five-byte header, which is what tells it apart from a missing
  // key.
  ASSERT_TRUE(ArrayPrefs::SetBoolArray(store, "empty", {}));
  EXPECT_EQ(Decoded(store.GetString("empty")), (std::vector<std::uint8_t>{2, 0, 0, 0, 0}));
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, "empty").empty());
  EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, "empty", true, 4).empty()) << "an existing key wins over the default";

  // 300 elements: count 300 = 0x012C little-endian, bits LSB first, high bits of the last byte 0.
  std::vector<bool> big(300);
  // Element 299 is set by hand because 299 % 3 is 2; it puts a bit at the very end of the array.
  // 300 bits need 38 bytes, and the last byte holds elements 296 to 299.
  for (size_t i = 0; i < big.size(); ++i) big[i] = (i % 3 == 0) || i == 299;
  ASSERT_TRUE(ArrayPrefs::SetBoolArray(store, "big", big));
  const auto bytes = Decoded(store.GetString("big"));
  ASSERT_EQ(bytes.size(), 5u + 38u);
  EXPECT_EQ(bytes[1], 0x2C);
  EXPECT_EQ(bytes[2], 0x01);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 0b01001001);  // elements 0, 3, 6
  EXPECT_EQ(bytes.back(), 0b00001010) << "elements 297 (bit 1) and 299 (bit 3) of the last byte";
  EXPECT_EQ(ArrayPrefs::GetBoolArray(store, "big"), big);
}

TEST_F(ArrayPrefsTest, RoundTripsEveryLengthAroundByteEdges) {
  for (int n : {1, 7, 8, 9, 15, 16, 17, 64}) {
    std::vector<bool> v(static_cast<size_t>(n));
    // The pattern repeats every five elements, out of step with the eight-bit bytes, so a shifted
    // or swapped byte shows up.
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = ((i * 7 + n) % 5) < 2;
    const std::string key = "arr" + std::to_string(n);
    ASSERT_TRUE(ArrayPrefs::SetBoolArray(store, key, v));
    EXPECT_EQ(ArrayPrefs::GetBoolArray(store, key), v) << n;
  }
}

TEST_F(ArrayPrefsTest, BooleansAreOneAndZero) {
  ArrayPrefs::SetBool(store, "t", true);
  ArrayPrefs::SetBool(store, "f", false);
  EXPECT_EQ(store.GetInt("t", -1), 1);
  EXPECT_EQ(store.GetInt("f", -1), 0);
  EXPECT_TRUE(ArrayPrefs::GetBool(store, "t"));
  EXPECT_FALSE(ArrayPrefs::GetBool(store, "f", true));

  // Only the integer 1 reads as true: another number, the text "1" and the float 1.0 are all
  // false.
  store.SetInt("two", 2);
  store.SetString("text", "1");
  store.SetFloat("real", 1.0f);
  for (const char* key : {"two", "text", "real"}) {
    EXPECT_FALSE(ArrayPrefs::GetBool(store, key)) << key;
    EXPECT_FALSE(ArrayPrefs::GetBool(store, key, true)) << key << ": an existing key ignores the default";
  }
  EXPECT_FALSE(ArrayPrefs::GetBool(store, "missing"));
  EXPECT_TRUE(ArrayPrefs::GetBool(store, "missing", true));
}

TEST_F(ArrayPrefsTest, MissingArraysGiveDefaults) {
  EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, "none").empty());
  EXPECT_EQ(ArrayPrefs::GetBoolArray(store, "none", true, 4), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(ArrayPrefs::GetBoolArray(store, "none", false, 2), (std::vector<bool>{false, false}));
  // A negative default size counts as zero.
  EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, "none", true, -3).empty());
}

TEST_F(ArrayPrefsTest, MalformedValuesReadEmptyWithTheirMessage) {
  struct Case {
    const char* name;
    void (*put)(PrefsStore&, const char*);
    const char* message;  // with the key appended or prepended as logged
  };
  // "short" lacks one header byte, "overrun" claims 9 elements (two bytes) but brings one, and
  // "negative" has a count of -1 when read as signed. "ints" starts with type 0 instead of 2 and
  // gets a message of its own.
  const Case cases[] = {
      {"short", [](PrefsStore& s, const char* k) { s.SetString(k, Base64Encode({2, 1, 0, 0})); }, "Corrupt preference file for short"},
      {"notb64", [](PrefsStore& s, const char* k) { s.SetString(k, "not base64!"); }, "Corrupt preference file for notb64"},
      {"anint", [](PrefsStore& s, const char* k) { s.SetInt(k, 5); }, "Corrupt preference file for anint"},
      {"overrun", [](PrefsStore& s, const char* k) { s.SetString(k, Base64Encode({2, 9, 0, 0, 0, 0xFF})); }, "Corrupt preference file for overrun"},
      {"negative", [](PrefsStore& s, const char* k) { s.SetString(k, Base64Encode({2, 0xFF, 0xFF, 0xFF, 0xFF})); }, "Corrupt preference file for negative"},
      {"ints", [](PrefsStore& s, const char* k) { s.SetString(k, Base64Encode({0, 1, 0, 0, 0, 1})); }, "ints is not a boolean array"},
  };
  for (const Case& c : cases) {
    c.put(store, c.name);
    LogCapture log;
    EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, c.name).empty()) << c.name;
    EXPECT_TRUE(ArrayPrefs::GetBoolArray(store, c.name, true, 4).empty()) << c.name;
    // Two reads give two lines: the message is repeated on each read, and the default size of 4
    // does not replace a malformed value.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{c.message, c.message})) << c.name;
  }
}

}  // namespace
}  // namespace zn
