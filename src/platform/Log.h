#pragma once
// The engine's diagnostic log. Every service writes here; tests swap the sink to read the
// lines back. Safe to call from worker threads (the services report from theirs).

#include <functional>
#include <string_view>

namespace deepdrill::platform {

/// Severity of one log line.
enum class LogLevel { Info, Warning, Error };

/// Process-wide log with one replaceable sink; lines are dropped while disabled.
class Log {
 public:
  /// Receives each line; called under the log's lock, one line at a time.
  using Sink = std::function<void(LogLevel, std::string_view)>;

  /// Writes one informational line.
  static void Info(std::string_view text);
  /// Writes one warning line.
  static void Warning(std::string_view text);
  /// Writes one error line.
  static void Error(std::string_view text);
  /// Writes one line at the given level.
  static void Write(LogLevel level, std::string_view text);

  /// Switches the whole log on or off for the running engine (on at its start); while off,
  /// no sink sees a line. With no engine running the log is on and stays on. Any thread.
  static void SetEnabled(bool enabled);
  /// True while lines are delivered.
  static bool IsEnabled();

  /// Replaces where lines go (default: stderr "[level] text"); nullptr restores it.
  static void SetSink(Sink sink);
  /// The sink set by SetSink, or an empty function while the default one is in use.
  static Sink CurrentSink();

  /// "Info", "Warning" or "Error".
  static std::string_view LevelName(LogLevel level);
};

}  // namespace deepdrill::platform
