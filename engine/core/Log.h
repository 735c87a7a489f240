#pragma once
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace zn {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Writes one line at a level; lines below the threshold are dropped. Main thread only.
void Log(LogLevel level, std::string_view line);
inline void LogDebug(std::string_view line) { Log(LogLevel::Debug, line); }
inline void LogInfo(std::string_view line) { Log(LogLevel::Info, line); }
inline void LogWarning(std::string_view line) { Log(LogLevel::Warning, line); }
inline void LogError(std::string_view line) { Log(LogLevel::Error, line); }

/// Lines below this level are dropped (default Info; ZN_LOG=debug lowers it).
void SetLogThreshold(LogLevel level);
LogLevel GetLogThreshold();

using LogSink = std::function<void(LogLevel, std::string_view)>;
/// Replaces where lines go (default: stderr). An empty sink restores stderr. Returns the old one.
LogSink SetLogSink(LogSink sink);

/// Captures every line (any level) while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  /// True when some captured line contains the text.
  bool Contains(std::string_view text) const;
  /// Number of captured lines containing the text.
  int Count(std::string_view text) const;
  const std::vector<std::string>& Lines() const { return lines_; }
 private:
  std::vector<std::string> lines_;
  LogSink previous_;
  LogLevel previousThreshold_;
};

}  // namespace zn
