/*
 * Turns the argument list into an Options value in two stages. ParseCommandLine looks only at the
 * text: known flags, number syntax and ranges. CheckRunOptions comes after it, once the caller
 * knows how many frames are planned, and asks the file system about the input and output paths.
 * Both stop at the first problem and leave one line in `error`, with the user's own text passed
 * through Escaped.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace zn::app {
namespace {

// Takes the whole string or nothing: from_chars reports an empty or overflowing number through
// `ec`, and the end check turns down trailing text such as "12x". A leading space or plus sign
// fails too.
bool ParseInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Empty when `path` can be written as a new or existing file, else why not.
std::string WhyNotWritable(const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code overloads report a failed query as false and do not throw.
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_directory(p, ec)) return "is a directory";
  if (fs::exists(p, ec)) return ::access(path.c_str(), W_OK) == 0 ? "" : "is not writable";
  fs::path dir = p.parent_path();
  // A bare name such as "shot.png" has no parent path and lands in the working directory.
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return "is in a folder that does not exist";
  if (::access(dir.c_str(), W_OK) != 0) return "is in a folder that is not writable";
  return {};
}

}  // namespace

const char* UsageText() {
  return "usage: zarnet [--headless] [--scene NAME] [--frames N] [--seed N] [--prefs PATH]\n"
         "              [--input FILE] [--bot] [--screenshot PATH[@FRAME]] [--stats FILE|-]\n"
         "              [--size WIDTHxHEIGHT] [--gl auto|core|es] [--trace FILE]\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the flag's value and moves `i` onto it, so the loop goes on after
    // it. A leading dash is no obstacle, which lets --stats take "-"; an empty argument counts as
    // missing.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad flag later in the list still fails the call.
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.frames) || o.frames < 0 || o.frames > kMaxFrames) {
        error = "--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", got '" + Escaped(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // Parsed as signed 64-bit, whose largest value is kMaxSeed, so anything above it already
      // fails in ParseInt and only the sign is left to test.
      int64_t s;
      if (!ParseInt(v, s) || s < 0) {
        error = "--seed wants a whole number from 0 to " + std::to_string(kMaxSeed) + ", got '" + Escaped(v) + "'";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(s);
    } else if (a == "--gl") {
      if (!value(v)) return std::nullopt;
      if (v == "auto") o.gl = GlFlavour::Auto;
      else if (v == "core") o.gl = GlFlavour::Core;
      else if (v == "es") o.gl = GlFlavour::Es;
      else {
        error = "--gl wants auto, core or es, got '" + Escaped(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      // "2400x1080" splits at index 4 into 2400 and 1080. With a second x, as in "640x480x2", the
      // height text is "480x2" and ParseInt refuses it.
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "--size wants WIDTHxHEIGHT in pixels, each 64 to 8192 (e.g. 2400x1080), got '" + Escaped(v) + "'";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      o.sizeGiven = true;
    } else if (a == "--prefs") {
      if (!value(o.prefsPath)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return std::nullopt;
    } else if (a == "--stats") {
      if (!value(o.statsPath)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(o.tracePath)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      size_t at = v.rfind('@');
      if (at != std::string::npos) {
        std::string frame = v.substr(at + 1);
        if (!ParseInt(frame, o.screenshotFrame) || o.screenshotFrame < 1 || o.screenshotFrame > kMaxFrames) {
          error = "--screenshot PATH@FRAME wants a frame number from 1 to " + std::to_string(kMaxFrames) + ", got '" +
                  Escaped(frame) + "'";
          return std::nullopt;
        }
        v.resize(at);
      }
      if (v.empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      o.screenshotPath = v;
    } else {
      error = "unknown flag '" + Escaped(a) + "' (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, as a negative char would sign-extend in %02x. The byte 0xc3 becomes the four
  // characters \xc3, and a backslash becomes \x5c so that it can't be taken for the start of an
  // escape.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

bool CheckRunOptions(const Options& o, int64_t plannedFrames, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!o.inputFile.empty()) {
    if (!fs::is_regular_file(o.inputFile, ec) || ::access(o.inputFile.c_str(), R_OK) != 0) {
      error = "--input " + Escaped(o.inputFile) + ": " +
              (fs::is_directory(o.inputFile, ec) ? "is a directory, not a script file"
                                                 : "is not a readable file");
      return false;
    }
  }
  // Frames count from 1 here: with 300 planned, @300 is the last one and passes, @301 fails.
  // Without @FRAME the value is -1, and an unbounded run has -1 planned; both skip the test.
  if (o.screenshotFrame > 0 && plannedFrames >= 0 && o.screenshotFrame > plannedFrames) {
    error = "--screenshot @" + std::to_string(o.screenshotFrame) + " is after the last frame (" +
            std::to_string(plannedFrames) + " frames run)";
    return false;
  }
  const std::pair<const char*, const std::string*> outputs[] = {{"--screenshot", &o.screenshotPath},
                                                                {"--stats", &o.statsPath},
                                                                {"--trace", &o.tracePath}};
  for (const auto& [flag, path] : outputs) {
    if (path->empty() || *path == "-") continue;
    if (std::string why = WhyNotWritable(*path); !why.empty()) {
      error = std::string(flag) + " " + Escaped(*path) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace zn::app
