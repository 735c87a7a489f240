/*
 * Filters lines by level, then hands them to the sink, or to stderr while the sink is empty.
 * Threshold and sink are function-local statics, built on first use, so logging works even during
 * static initialisation. LogCapture replaces both and restores them when destroyed, so nested
 * captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zn {
namespace {

LogLevel InitialThreshold() {
  const char* env = std::getenv("ZN_LOG");
  if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
  if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
  if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
  return LogLevel::Info;
}

LogLevel& Threshold() {
  // Initialised once: ZN_LOG is read at first use, and changing it later has no effect.
  static LogLevel level = InitialThreshold();
  return level;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view line) {
  if (level < Threshold()) return;
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  // A string_view need not end in a null, so its length is passed as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

void SetLogThreshold(LogLevel level) { Threshold() = level; }
LogLevel GetLogThreshold() { return Threshold(); }

LogSink SetLogSink(LogSink sink) {
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

LogCapture::LogCapture() : previousThreshold_(GetLogThreshold()) {
  SetLogThreshold(LogLevel::Debug);
  // The sink holds `this`, so the capture must stay at one address while installed.
  previous_ = SetLogSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
  SetLogSink(std::move(previous_));
  SetLogThreshold(previousThreshold_);
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace zn
