#pragma once
// What the benchmarks share: the game program run as the suite runs it (ProgramRun.h, with
// how it ended, when, what it printed and the most memory it held), a running program's
// memory, the program's --timings line, a folder of their own, and percentiles.

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/ProgramRun.h"

namespace bench {

/// Nanoseconds on the monotonic clock, as the program's --timings line gives them.
inline std::int64_t NowNs() { return deepdrill::test::MonotonicNs(); }

/// The resident memory (VmRSS) of a running process, kilobytes; 0 when it cannot be read.
inline long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

/// The program's --timings line read from its output: main, first-present and exit, each
/// nanoseconds on the monotonic clock (first-present -1 when no frame was presented), and
/// the most memory it held in kilobytes; false when the line is not there.
struct Timings {
  std::int64_t mainNs = 0;
  std::int64_t firstPresentNs = -1;
  std::int64_t exitNs = 0;
  std::int64_t peakKb = 0;
};
inline bool ReadTimings(const std::string& output, Timings& timings) {
  const std::size_t at = output.rfind("timings: main=");
  if (at == std::string::npos) return false;
  std::istringstream line(output.substr(at));
  std::string word;
  int found = 0;
  while (line >> word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq);
    const std::int64_t value = std::stoll(word.substr(eq + 1));
    std::int64_t* slot = key == "main" ? &timings.mainNs
                         : key == "first-present" ? &timings.firstPresentNs
                         : key == "exit" ? &timings.exitNs
                         : key == "peak-kb" ? &timings.peakKb
                                         : nullptr;
    if (slot == nullptr) continue;
    *slot = value;
    ++found;
  }
  return found == 4;
}

/// A fresh folder under the system's temporary directory, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// Writes text to a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file) << text;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

/// The p-th fraction (0..1) of samples, nearest rank; 0 for none.
inline double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[rank];
}

}  // namespace bench
