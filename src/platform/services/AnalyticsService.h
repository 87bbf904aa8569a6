#pragma once
// The analytics back end of this build: each event becomes one JSON line in the data
// folder's analytics.jsonl, {"time": "...", "name": "...", "parameters": {...}}, so a
// session's events can be read back and checked. Without a data folder events are kept in
// memory only. Safe to call from any thread.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deepdrill::platform {

/// One parameter of an analytics event: a name with an int or a float value.
struct AnalyticsParameter {
  std::string name;
  std::variant<int, float> value;

  bool operator==(const AnalyticsParameter&) const = default;
};

/// Static front of the event sink. The file is the program's (set before its engine starts,
/// committed after it has gone); whether events count and the latest of them are the running
/// engine's, and with no engine running none are kept. Safe from any thread.
class AnalyticsService {
 public:
  AnalyticsService() = delete;

  /// Name of the events file inside the data folder.
  static constexpr std::string_view kFileName = "analytics.jsonl";
  /// How many of the latest event lines RecentEvents keeps.
  static constexpr std::size_t kRecentCapacity = 1000;

  /// Appends events to folder/analytics.jsonl from now on (the folder is created when
  /// missing); an empty path keeps them in memory only. With holdUntilCommit the lines wait
  /// in memory until CommitHeld, so a run that fails leaves the file as it was.
  static void SetDataFolder(const std::filesystem::path& folder, bool holdUntilCommit = false);
  /// Appends the held lines to the folder's file; true when they were written (or none
  /// were held). Holding goes on for the lines that follow.
  static bool CommitHeld();
  /// The folder set last; empty while events are kept in memory only.
  static std::filesystem::path DataFolder();

  /// Records one event stamped with the device's local now ("yyyy-MM-ddTHH:mm:ss.fff").
  /// Parameters with the same name keep the last value. The line is written and flushed
  /// before the call returns; a file that cannot be written logs one warning per folder.
  static void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters = {});

  /// While the running engine is muted, its events are dropped: neither written nor kept (a
  /// replay's play is no play of the player's). Each engine starts unmuted.
  static void SetMuted(bool muted);
  static bool IsMuted();

  /// The running engine's latest event lines (at most kRecentCapacity), oldest first,
  /// exactly as written.
  static std::vector<std::string> RecentEvents();
  /// Forgets the lines RecentEvents would return; the file is untouched.
  static void ClearRecentEvents();
};

}  // namespace deepdrill::platform
