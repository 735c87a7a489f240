#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zn::app {

/// Everything the command line can set. Defaults are what `zarnet` with no flags does.
struct Options {
  bool headless = false;
  std::string scene;            // empty: the start scene
  int64_t frames = -1;          // -1: run until the window closes
  uint64_t seed = 20261223;
  std::string prefsPath;        // empty: the per-user data folder
  std::string inputFile;        // scripted controls
  bool bot = false;
  std::string screenshotPath;   // empty: none
  int64_t screenshotFrame = -1; // -1: at exit
  std::string statsPath;        // "-" for stdout
  std::string tracePath;        // empty: no per-frame trace
  int width = 1280, height = 720;  // window (or offscreen picture) size in pixels
  bool help = false;
};

/// Parses argv (without argv[0]). On a bad flag or value returns nullopt and sets `error` to a
/// one-line message.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The usage text printed by --help.
const char* UsageText();

}  // namespace zn::app
