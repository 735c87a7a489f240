#include "app/CommandLine.h"

#include <charconv>

namespace zn::app {
namespace {

bool ParseInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* UsageText() {
  return "usage: zarnet [--headless] [--scene NAME] [--frames N] [--seed N] [--prefs PATH]\n"
         "              [--input FILE] [--bot] [--screenshot PATH[@FRAME]] [--stats FILE|-]\n"
         "              [--size WIDTHxHEIGHT] [--trace FILE]\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.frames) || o.frames < 0) {
        error = "--frames wants a whole number >= 0, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      int64_t s;
      if (!ParseInt(v, s) || s < 0) {
        error = "--seed wants a whole number >= 0, got '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(s);
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "--size wants WIDTHxHEIGHT in pixels, each 64 to 8192 (e.g. 2400x1080), got '" + v + "'";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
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
        if (!ParseInt(frame, o.screenshotFrame) || o.screenshotFrame < 0) {
          error = "--screenshot PATH@FRAME wants a frame number, got '" + frame + "'";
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
      error = "unknown flag '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace zn::app
