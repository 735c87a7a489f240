/*
 * Feeds argument lists to the command line parser and checks the options or the error that come
 * back. Accepted lines are compared field by field, including the defaults left by absent flags.
 * Refused ones must give no options and a non-empty message without a line break.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace zn::app {
namespace {

// Gives the parser a string for its message even when the caller wants none, and copies it out
// after success too, so the caller's string never keeps an older text.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string* error = nullptr) {
  std::string e;
  auto o = ParseCommandLine(args, e);
  if (error) *error = e;
  return o;
}

TEST(CommandLine, EveryFlagOfTheProgram) {
  auto o = Parse({"--headless", "--scene", "city", "--frames", "300", "--seed", "7", "--prefs", "/tmp/p.db",
                  "--input", "play.txt", "--bot", "--screenshot", "shot.png@120", "--stats", "-", "--size", "2400x1080",
                  "--trace", "motion.csv"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "city");
  EXPECT_EQ(o->frames, 300);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->prefsPath, "/tmp/p.db");
  EXPECT_EQ(o->inputFile, "play.txt");
  EXPECT_TRUE(o->bot);
  // The value splits at the @, giving the path shot.png and the frame 120.
  EXPECT_EQ(o->screenshotPath, "shot.png");
  EXPECT_EQ(o->screenshotFrame, 120);
  EXPECT_EQ(o->statsPath, "-");
  EXPECT_EQ(o->tracePath, "motion.csv");
  EXPECT_EQ(o->width, 2400);
  EXPECT_EQ(o->height, 1080);
  EXPECT_TRUE(o->sizeGiven) << "the stored window size gives way to --size";

  auto d = Parse({});
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->headless);
  EXPECT_EQ(d->frames, -1);
  EXPECT_EQ(d->screenshotFrame, -1);
  EXPECT_FALSE(d->sizeGiven);
  auto atExit = Parse({"--screenshot", "end.png"});
  ASSERT_TRUE(atExit);
  EXPECT_EQ(atExit->screenshotPath, "end.png");
  EXPECT_EQ(atExit->screenshotFrame, -1) << "no @: taken at exit";
}

TEST(CommandLine, BadFlagsAndValuesAreOneLineErrors) {
  // 12abc catches a number parse that stops at the first letter and returns 12. 10x10 has the
  // right form, so it must be refused for its values.
  const std::vector<std::vector<std::string>> bad = {
      {"--nonsense"},          {"--frames"},           {"--frames", "ten"},   {"--frames", "-5"},
      {"--seed", "x"},         {"--scene"},            {"--screenshot"},      {"--screenshot", "a.png@"},
      {"--screenshot", "a.png@-2"}, {"--stats"}, {"--trace"},       {"--frames", "12abc"}, {"stray"},
      {"--size", "1280"},      {"--size", "x720"},     {"--size", "10x10"},   {"--size", "1280x720x3"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

}  // namespace
}  // namespace zn::app
