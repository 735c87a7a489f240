// What the program refuses before a run starts: values out of range, paths it could not use,
// a screenshot frame the run never reaches. Each is one line, and input is echoed escaped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SampleSet.h"

namespace zn::app {
namespace {

TEST(CommandLine, RangesAreBoundedAndSaidInTheError) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* mention;  // what the error must say
  };
  const Case cases[] = {
      {{"--frames", "10000000000"}, false, "100000000"},
      {{"--frames", "100000000"}, true, ""},
      {{"--frames", "100000001"}, false, "100000000"},
      {{"--seed", "18446744073709551615"}, false, "9223372036854775807"},
      {{"--seed", "9223372036854775807"}, true, ""},
      {{"--screenshot", "x.png@0"}, false, "from 1"},
      {{"--screenshot", "x.png@1"}, true, ""},
      {{"--gl", "es"}, true, ""},
      {{"--gl", "vulkan"}, false, "auto, core or es"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = ParseCommandLine(c.args, error);
    EXPECT_EQ(o.has_value(), c.ok) << c.args[0] << " " << c.args[1];
    if (!c.ok) {
      EXPECT_NE(error.find(c.mention), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_EQ(ParseCommandLine({"--gl", "core"}, error)->gl, GlFlavour::Core);
  EXPECT_EQ(ParseCommandLine({"--gl", "es"}, error)->gl, GlFlavour::Es);
  EXPECT_EQ(ParseCommandLine({}, error)->gl, GlFlavour::Auto);
}

TEST(CommandLine, PathsAndTheScreenshotFrameAreCheckedBeforeTheRun) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("zn-runchecks-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  const std::string script = (dir / "play.txt").string();
  std::ofstream(script) << "10 press Fire\n";
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes anywhere: that case cannot be shown

  struct Case {
    std::vector<std::string> args;
    int64_t planned;
    const char* mention;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {{"--input", script}, 600, ""},
      {{"--input", (dir / "sub").string()}, 600, "is a directory"},
      {{"--input", (dir / "none.txt").string()}, 600, "not a readable file"},
      {{"--screenshot", (dir / "x.png@50").string(), "--frames", "10"}, 10, "after the last frame"},
      {{"--screenshot", (dir / "x.png@10").string(), "--frames", "10"}, 10, ""},
      {{"--screenshot", (dir / "x.png@5000").string()}, -1, ""},  // a window run has no last frame
      {{"--screenshot", (dir / "nofolder/x.png").string()}, 10, "does not exist"},
      {{"--screenshot", (dir / "sub").string()}, 10, "is a directory"},
      {{"--stats", (dir / "nofolder/s.json").string()}, 10, "does not exist"},
      {{"--stats", "-"}, 10, ""},
      {{"--stats", (dir / "s.json").string()}, 10, ""},
      {{"--stats", (locked / "s.json").string()}, 10, root ? "" : "not writable"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = ParseCommandLine(c.args, error);
    ASSERT_TRUE(o) << error;
    const bool ok = CheckRunOptions(*o, c.planned, error);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(ok, *c.mention == 0) << what << ": " << error;
    if (*c.mention) {
      EXPECT_NE(error.find(c.mention), std::string::npos) << what << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(dir / "s.json")) << "checking creates nothing";
  fs::permissions(locked, fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(CommandLine, EchoedInputIsEscaped) {
  EXPECT_EQ(Escaped("plain name.txt"), "plain name.txt");
  EXPECT_EQ(Escaped(std::string("a\x1b[2Jb\n\x7f\xff", 9)), "a\\x1b[2Jb\\x0a\\x7f\\xff");
  EXPECT_EQ(Escaped("back\\slash"), "back\\x5cslash");
  std::string error;
  ParseCommandLine({std::string("--\x1b]0;title\x07")}, error);
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << "no raw control bytes reach the terminal";
}

// Statistics of a run of any length take fixed memory and still describe the whole run.
TEST(SampleSet, KeepsFixedSizeAndEvenCoverageOfALongRun) {
  SampleSet s;
  const int64_t n = 1'000'000;
  for (int64_t i = 0; i < n; ++i) s.Add(static_cast<double>(i % 1000));  // 0..999 repeating
  EXPECT_EQ(s.offered(), n);
  EXPECT_LE(s.kept(), SampleSet::kCapacity);
  EXPECT_GT(s.kept(), SampleSet::kCapacity / 2);
  // Kept frames are every 256th (1e6 / 4096 rounded up to a power of two): i % 1000 over them
  // is spread evenly over 0..999, so the median is near 500 and the top near 999.
  EXPECT_NEAR(s.Percentile(0.5), 500.0, 20.0);
  EXPECT_NEAR(s.Percentile(0.99), 990.0, 15.0);
  SampleSet small;
  for (double v : {5.0, 1.0, 3.0, 2.0, 4.0}) small.Add(v);
  EXPECT_EQ(small.Percentile(0.5), 3.0);
  EXPECT_EQ(small.Max(), 5.0);
  EXPECT_EQ(small.Max(/*skipFirst=*/2), 4.0) << "5 and 1 were the first two frames";
  EXPECT_EQ(small.Percentile(0.5, 2), 3.0) << "median of 3 2 4";
  EXPECT_EQ(SampleSet().Percentile(0.5), 0.0);
}

}  // namespace
}  // namespace zn::app
