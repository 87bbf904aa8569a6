#pragma once
// Test helper: collects log lines for the life of the object, then puts the previous sink
// and enabled state back. Logging is switched on while capturing.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace deepdrill::platform {

class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };

  LogCapture() : previousSink_(Log::CurrentSink()), previousEnabled_(Log::IsEnabled()) {
    Log::SetSink([this](LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      entries_.push_back({level, std::string(text)});
    });
    Log::SetEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() {
    Log::SetSink(previousSink_);
    Log::SetEnabled(previousEnabled_);
  }

  /// The texts captured so far, in order.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const Entry& e : entries_) lines.push_back(e.text);
    return lines;
  }
  /// Every captured line with its level.
  std::vector<Entry> Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  /// Lines containing part.
  int Count(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.text.find(part) != std::string::npos;
    }));
  }
  /// Lines of the given level.
  int Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
  }
  /// Forgets what was captured so far.
  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  Log::Sink previousSink_;
  bool previousEnabled_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace deepdrill::platform
