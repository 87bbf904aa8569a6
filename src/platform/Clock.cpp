#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/Engine.h"

namespace deepdrill::platform {

namespace {

struct ClockState {
  std::mutex mutex;
  bool simulated = false;
  DateTime simulatedStart;
  std::function<double()> elapsedSec;
  std::atomic<double> serverGapSec{0.0};
};

// The running engine's clock; none without an engine, which reads the system's clock.
std::shared_ptr<ClockState> State() { return Engine::SharedFacadeState<ClockState>(); }

DateTime FromTm(const std::tm& tm, int millisecond) {
  // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
  return DateTime::FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                             millisecond);
}

DateTime SystemLocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto sinceEpochMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // localtime_r works in whole seconds, so the milliseconds are split off and rejoined in FromTm.
  const std::time_t seconds = static_cast<std::time_t>(sinceEpochMs / 1000);
  int millisecond = static_cast<int>(sinceEpochMs % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return FromTm(local, millisecond);
}

}  // namespace

DateTime Clock::DeviceNow() {
  const std::shared_ptr<ClockState> state = State();
  if (state == nullptr) return SystemLocalNow();
  std::function<double()> elapsed;
  DateTime start;
  {
    std::lock_guard lock(state->mutex);
    if (!state->simulated) return SystemLocalNow();
    elapsed = state->elapsedSec;
    start = state->simulatedStart;
  }
  // Called outside the lock: the source may read the engine's time, which may log or ask
  // the clock itself.
  return elapsed ? start.AddSeconds(elapsed()) : start;
}

void Clock::UseSystemClock() {
  const std::shared_ptr<ClockState> state = State();
  if (state == nullptr) return;
  std::lock_guard lock(state->mutex);
  state->simulated = false;
  state->elapsedSec = nullptr;
}

void Clock::UseSimulated(DateTime start, std::function<double()> elapsedSec) {
  const std::shared_ptr<ClockState> state = State();
  if (state == nullptr) return;
  std::lock_guard lock(state->mutex);
  state->simulated = true;
  state->simulatedStart = start;
  state->elapsedSec = std::move(elapsedSec);
}

bool Clock::IsSimulated() {
  const std::shared_ptr<ClockState> state = State();
  if (state == nullptr) return false;
  std::lock_guard lock(state->mutex);
  return state->simulated;
}

void Clock::SetServerGapSeconds(double gapSec) {
  if (const std::shared_ptr<ClockState> state = State()) state->serverGapSec.store(gapSec);
}

double Clock::ServerGapSeconds() {
  const std::shared_ptr<ClockState> state = State();
  return state != nullptr ? state->serverGapSec.load() : 0.0;
}

// The game's dates are stored in four-digit years: at the calendar's end (or before its
// start) the day stands still rather than produce a date no reader takes.
DateTime Clock::CorrectedNow() { return DeviceNow().AddSeconds(ServerGapSeconds()).ClampedToCalendar(); }

DateTime Clock::LocalFromUtc(DateTime utc) {
  if (IsSimulated()) return utc;
  const std::int64_t ms = utc.MillisecondsSinceEpoch();
  // The stored count is civil UTC time, which is exactly Unix time.
  std::int64_t wholeSeconds = ms / 1000;
  int millisecond = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so moments before 1970 leave a negative remainder: -1 ms
  // splits into 0 s and -1 ms, corrected here to -1 s and 999 ms.
  if (millisecond < 0) {
    millisecond += 1000;
    --wholeSeconds;
  }
  const std::time_t seconds = static_cast<std::time_t>(wholeSeconds);
  std::tm local{};
  // When the conversion fails, the UTC value is returned unchanged.
  if (localtime_r(&seconds, &local) == nullptr) return utc;
  return FromTm(local, millisecond);
}

}  // namespace deepdrill::platform
