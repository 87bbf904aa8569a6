#include "app/ProgramTimings.h"

#include <chrono>

namespace deepdrill {
namespace {

std::int64_t mainNs = -1;
std::int64_t firstPresentNs = -1;

}  // namespace

std::int64_t ProgramTimings::NowNs() {
  // steady_clock is CLOCK_MONOTONIC here, shared by every process of the machine.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ProgramTimings::MarkMain() { mainNs = NowNs(); }

void ProgramTimings::MarkFramePresented() {
  if (firstPresentNs < 0) firstPresentNs = NowNs();
}

std::string ProgramTimings::Report() {
  return "timings: main=" + std::to_string(mainNs) + " first-present=" + std::to_string(firstPresentNs) +
         " exit=" + std::to_string(NowNs());
}

}  // namespace deepdrill
