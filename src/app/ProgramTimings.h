#pragma once
// ProgramTimings: when the program reached main, presented its first frame and ended, on
// the monotonic clock, and the most memory it held, printed with --timings so a benchmark
// that started the program can tell how long a player waits for the first picture and how
// much memory the game took.

#include <cstdint>
#include <string>

namespace deepdrill {

class ProgramTimings {
 public:
  ProgramTimings() = delete;

  /// Nanoseconds on the monotonic clock (the clock a parent process reads too).
  static std::int64_t NowNs();
  /// Notes the moment main began; call first thing in main.
  static void MarkMain();
  /// Notes a frame presented; only the first counts.
  static void MarkFramePresented();
  /// One line: "timings: main=N first-present=N exit=N peak-kb=N", times in nanoseconds of
  /// NowNs, exit being now; first-present is -1 when no frame was presented; peak-kb the
  /// most resident memory so far in kilobytes (the system's count; 0 where there is none).
  static std::string Report();
  /// The most resident memory the process has held, kilobytes; 0 when the system does not
  /// tell.
  static long PeakResidentKb();
};

}  // namespace deepdrill
