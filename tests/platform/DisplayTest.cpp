// Window sizes as text and the sizes offered for the window.
#include "engine/platform/Display.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zn {
namespace {

TEST(PixelSize, ReadsOnlyWidthByHeightInPixels) {
  const struct {
    const char* text;
    bool ok;
    PixelSize size;
  } table[] = {
      {"1280x720", true, {1280, 720}}, {"640x480", true, {640, 480}}, {"16384x1", true, {16384, 1}},
      {"", false, {}},                 {"x", false, {}},              {"1280x", false, {}},
      {"x720", false, {}},             {"0x720", false, {}},          {"1280x0", false, {}},
      {"-1280x720", false, {}},        {"01280x720", false, {}},      {"1280X720", false, {}},
      {"1280x720x1", false, {}},       {" 1280x720", false, {}},      {"1280x720 ", false, {}},
      {"16385x100", false, {}},        {"99999999999x1", false, {}},  {"12.5x720", false, {}},
  };
  for (const auto& row : table) {
    // Starts at 7x7, a size no row expects, so a failed parse that writes only part of its result
    // shows below: "1280x" must not leave 1280 in the width.
    PixelSize got{7, 7};
    EXPECT_EQ(ParsePixelSize(row.text, got), row.ok) << '"' << row.text << '"';
    if (row.ok) {
      EXPECT_EQ(got, row.size) << row.text;
      // The round trip allows one spelling per size; 01280x720 would come back as 1280x720.
      EXPECT_EQ(FormatPixelSize(got), row.text);
    } else {
      EXPECT_EQ(got, (PixelSize{7, 7})) << "untouched on failure: " << row.text;
    }
  }
}

TEST(WindowSizes, CommonWideAndSquareSizesWithoutADisplay) {
  const std::vector<PixelSize> sizes = WindowSizeChoices({}, {});
  ASSERT_FALSE(sizes.empty());
  int wide = 0, square = 0;
  // Ratios are cross-multiplied in integers, so nothing is rounded: 1280 * 9 and 720 * 16 are both
  // 11520. 1366x768 gives 12294 against 12288, hence its own case.
  for (PixelSize s : sizes) {
    // 1366x768 is the laptop panel that is sold as 16:9.
    if (s.width * 9 == s.height * 16 || (s.width == 1366 && s.height == 768)) ++wide;
    else if (s.width * 3 == s.height * 4) ++square;
    else ADD_FAILURE() << FormatPixelSize(s) << " is neither 16:9 nor 4:3";
  }
  EXPECT_GE(wide, 4);
  EXPECT_GE(square, 3);
  for (PixelSize s : {PixelSize{1280, 720}, PixelSize{1920, 1080}, PixelSize{1024, 768}})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), s), sizes.end()) << FormatPixelSize(s);
  // Ascending by width, then by height for equal widths.
  EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end(), [](PixelSize a, PixelSize b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  }));
}

TEST(WindowSizes, ADisplayAddsItsModesAndNothingLargerThanTheDesktop) {
  // Unsorted, with 1360x768 twice and one mode above the desktop size, to show sorting, merging of
  // duplicates and the size limit in one call.
  const std::vector<PixelSize> modes = {{1366, 768}, {1360, 768}, {1360, 768}, {1024, 768}, {2560, 1440}};
  const std::vector<PixelSize> sizes = WindowSizeChoices(modes, {1366, 768});
  // 640x480, 800x600 and 1280x720 are not among the modes, so they come from the common sizes.
  // 1366x768 equals the desktop and stays: the limit is inclusive.
  const std::vector<PixelSize> expected = {{640, 480},   {800, 600},  {1024, 768},
                                           {1280, 720},  {1360, 768}, {1366, 768}};
  EXPECT_EQ(sizes, expected);
}

}  // namespace
}  // namespace zn
