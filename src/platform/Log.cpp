#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/Engine.h"

namespace deepdrill::platform {

namespace {

struct LogState {
  // Recursive: a sink that itself logs (a test helper forwarding lines) must not deadlock.
  std::recursive_mutex mutex;
  Log::Sink sink;
};

// Whether the log speaks is the running engine's: a run that silences it leaves the next
// one speaking, and with no engine running it always speaks.
struct LogSwitch {
  std::atomic<bool> enabled{true};
};

bool Speaks() {
  const std::shared_ptr<LogSwitch> state = Engine::SharedFacadeState<LogSwitch>();
  return state == nullptr || state->enabled.load(std::memory_order_relaxed);
}

// Built on first use, so a log call from another static's constructor finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

void WriteToStderr(LogLevel level, std::string_view text) {
  const std::string_view name = Log::LevelName(level);
  // A string_view need not end in a zero, so the precision passes each length.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()),
               text.data());
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (!Speaks()) return;
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.sink) {
    // A copy, so a sink that replaces itself while running stays alive until it returns.
    const Sink sink = state.sink;
    sink(level, text);
  } else {
    WriteToStderr(level, text);
  }
}

void Log::SetEnabled(bool enabled) {
  if (const std::shared_ptr<LogSwitch> state = Engine::SharedFacadeState<LogSwitch>()) {
    state->enabled.store(enabled, std::memory_order_relaxed);
  }
}

bool Log::IsEnabled() { return Speaks(); }

void Log::SetSink(Sink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
}

Log::Sink Log::CurrentSink() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.sink;
}

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
  }
  return "Info";
}

}  // namespace deepdrill::platform
