#include "app/ProgramTimings.h"

#include <chrono>
#include <fstream>
#include <string>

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

long ProgramTimings::PeakResidentKb() {
  // Read from the process itself: a parent's count of its child (wait4's ru_maxrss) also
  // holds the parent's own memory from before the child's program started.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

std::string ProgramTimings::Report() {
  return "timings: main=" + std::to_string(mainNs) + " first-present=" + std::to_string(firstPresentNs) +
         " exit=" + std::to_string(NowNs()) + " peak-kb=" + std::to_string(PeakResidentKb());
}

}  // namespace deepdrill
