#pragma once
// The device vibrator. A desktop has none, so each request is recorded (duration in
// milliseconds) and nothing else happens; tests and diagnostics read the record back. The
// record is the running engine's (one application run's). The drill vibrates on every
// block hit, so only the latest requests are kept.

#include <cstddef>
#include <vector>

namespace Zembra {

class Vibration {
 public:
  /// How many of the latest requests the record keeps.
  static constexpr std::size_t kMaxRecorded = 256;

  /// One vibration of the given length at the device's default strength.
  void Vibrate(int durationMs);
  /// One vibration of the given length at an explicit strength (1-255); a desktop has no
  /// strength control, so it is recorded like the default one.
  void Vibrate(int durationMs, int amplitude);
  /// A waveform: alternating off and on lengths in milliseconds, starting with off; repeat is
  /// the index to loop from, or -1 for one pass. Each on length is recorded once.
  void Vibrate(const std::vector<int>& patternMs, int repeat);
  /// Stops a running vibration; there is none to stop on a desktop.
  void Cancel() {}
  /// False: a desktop has no vibrator.
  bool HasVibrator() const { return false; }
  /// False: a desktop has no vibrator whose strength could be set.
  bool HasAmplitudeControl() const { return false; }

  /// The latest durations requested in this engine since the last ClearRecorded (at most
  /// kMaxRecorded), oldest first.
  static std::vector<int> Requests();
  /// The last duration requested, or 0 when none is recorded.
  static int LastDurationMs();
  /// Every request since the last ClearRecorded, including those no longer kept.
  static long long RequestCount();
  /// Forgets the recorded requests.
  static void ClearRecorded();
};

}  // namespace Zembra
