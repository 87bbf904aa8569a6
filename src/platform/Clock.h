#pragma once
// The one clock for dates. Game code never reads the system clock: it asks here, so a
// headless run (simulated clock) and the server correction reach every daily rule.

#include <functional>

#include "platform/DateTime.h"

namespace deepdrill::platform {

/// Static front of the running engine's date clock, safe from any thread: each engine starts
/// on the system's clock with no server gap. With no engine running the system's clock is
/// read, there is no gap, and there is no run whose clock could change.
class Clock {
 public:
  /// Device local now: the real local wall clock, or in a simulated run the start time
  /// plus the elapsed seconds the source reports.
  static DateTime DeviceNow();
  /// Reads the real local wall clock from now on (the default).
  static void UseSystemClock();
  /// Simulated device clock: start plus elapsedSec() seconds; elapsedSec must stay callable
  /// until the next Use* call. An empty function counts as 0 s elapsed.
  static void UseSimulated(DateTime start, std::function<double()> elapsedSec);
  /// True while the simulated clock is in use.
  static bool IsSimulated();

  /// Server clock minus device clock, seconds (set by the online backend; 0 until then).
  static void SetServerGapSeconds(double gapSec);
  /// The gap last set, seconds.
  static double ServerGapSeconds();
  /// Device now corrected by the server gap: the game's "now" for calendar days, held within
  /// the calendar (DateTime::ClampedToCalendar).
  static DateTime CorrectedNow();

  /// A UTC moment in the device's local wall-clock time (the simulated device runs on UTC).
  static DateTime LocalFromUtc(DateTime utc);
};

}  // namespace deepdrill::platform
