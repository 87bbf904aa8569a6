#pragma once
// Time: the game's one clock, read from the current Engine. Game code never reads the
// system clock for timing; that is what makes pause, headless runs and tests work.

#include <cstdint>

namespace deepdrill::platform {

/// Slack for a clock compared with a due time on the same clock: game time is a sum of
/// frame lengths, and a call or step due after exactly n frames must not slip a frame.
inline constexpr double kClockSlackSec = 1e-9;
/// Slack for a clock compared with a duration or a time given from outside the clock
/// (animation keys and events, scripted waits, the splash's timings): those carry float
/// rounding, far above the clock's own, and a time due "now" must not wait a frame.
inline constexpr double kDurationSlackSec = 1e-6;

/// Static view of the current engine's clock; every value is in seconds unless named.
class Time {
 public:
  /// Game time since start: the sum of scaled, capped frame times.
  static double TimeSec();
  /// This frame's game time (scaled, capped at 1/3 s of real time); the fixed step
  /// during FixedUpdate and the sequences resumed after it.
  static double DeltaTime();
  /// This frame's real time, ignoring the time scale: one step in a window as headless.
  static double UnscaledDeltaTime();
  /// Game time between two fixed steps.
  static double FixedDeltaTime();
  /// Real time since start (simulated headless): the sum of unscaled frame times. Time a
  /// window dropped while behind is not in it: it is the time the game has lived through.
  static double RealtimeSinceStartup();
  /// Factor from real to game time; 0 freezes game time and fixed steps.
  static double TimeScale();
  /// Sets the factor; negative values count as 0. Applies from the next frame.
  static void SetTimeScale(double scale);
  /// Frames run so far (1 during the first frame).
  static std::int64_t FrameCount();
};

}  // namespace deepdrill::platform
