#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/CitySeed.h"
#include "engine/platform/Platform.h"

namespace zn::app {

/// Everything the command line can set. Defaults are what `zarnet` with no flags does.
struct Options {
  bool headless = false;
  std::string scene;            // empty: the start scene
  int64_t frames = -1;          // -1: run until the window closes
  uint64_t seed = content::kDefaultCitySeed;
  std::string prefsPath;        // empty: the per-user data folder
  std::string inputFile;        // scripted controls
  bool bot = false;
  std::string screenshotPath;   // empty: none
  int64_t screenshotFrame = -1; // -1: at exit
  std::string statsPath;        // "-" for stdout
  std::string tracePath;        // empty: no per-frame trace
  int width = 1280, height = 720;  // window (or offscreen picture) size in pixels
  bool sizeGiven = false;          // --size was given: it wins over the stored window size
  GlFlavour gl = GlFlavour::Auto;  // --gl auto|core|es
  bool help = false;
};

/// Parses argv (without argv[0]). On a bad flag or value returns nullopt and sets `error` to a
/// one-line message.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// Most frames one run may ask for (about 19 days at 60 frames a second).
inline constexpr int64_t kMaxFrames = 100'000'000;
/// Largest seed accepted (seeds are kept as signed 64-bit numbers by the tools too).
inline constexpr uint64_t kMaxSeed = 9'223'372'036'854'775'807ull;

/// Checks what needs the file system and the frame count before a run starts: the input
/// script is a readable regular file, each output path (--screenshot, --trace, --stats other than "-")
/// can be written, and a screenshot frame falls inside the run (`plannedFrames`, -1 for
/// unbounded). False with a one-line `error` otherwise. Creates and changes nothing.
bool CheckRunOptions(const Options& options, int64_t plannedFrames, std::string& error);

/// `text` with every byte that is not printable ASCII written as \xNN (for echoing input).
std::string Escaped(const std::string& text);

/// The usage text printed by --help.
const char* UsageText();

}  // namespace zn::app
