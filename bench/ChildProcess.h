#pragma once
// Runs the game program as a child process, without a shell, on SDL's dummy drivers: started
// for a caller that waits on it itself (the suite's kill test among them), or run to its end
// with how it ended, when (on the monotonic clock the program's --timings line uses), what
// it printed and the most memory it held.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

/// Nanoseconds on the monotonic clock, as the program's --timings line gives them.
inline std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct ChildResult {
  /// Exit status, or -1 when the child could not start or did not exit normally.
  int status = -1;
  /// Peak resident memory of the child, kilobytes (Linux ru_maxrss). A spawned child's
  /// count also holds the parent's memory from before the program started: the program's
  /// own count (--timings, Timings::peakKb) is the one to trust.
  long maxRssKb = 0;
  /// Just before the child was started and once it was seen to end, NowNs.
  std::int64_t startNs = 0;
  std::int64_t endNs = 0;
  /// Standard output and standard error together, when asked for.
  std::string output;
};

struct ChildOptions {
  /// Collect what the child prints (otherwise it goes nowhere).
  bool captureOutput = false;
  /// Called with the child's pid every pollEvery while it runs.
  std::function<void(pid_t)> whileRunning;
  std::chrono::milliseconds pollEvery{250};
};

/// The resident memory (VmRSS) of a running process, kilobytes; 0 when it cannot be read.
inline long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

/// Starts program with args, without a shell, on SDL's dummy drivers; each "NAME=value" of
/// env replaces what the child would inherit under NAME. What it prints goes to the file
/// output (both streams), or nowhere when output is empty. The child's id, or -1 with
/// posix_spawn's error number in *error when given.
inline pid_t SpawnChild(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}, int* error = nullptr,
                        const std::string& output = {}) {
  std::vector<std::string> childEnv = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  childEnv.insert(childEnv.end(), env.begin(), env.end());
  const auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(childEnv.begin(), childEnv.end(),
                                      [&](const std::string& set) { return named(set) == named(entry); });
    if (!replaced) childEnv.push_back(entry);
  }
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argvPointers = pointers(argv);
  std::vector<char*> envPointers = pointers(childEnv);

  // Without a file, the child's output would only clutter the caller's report.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != nullptr) *error = spawned;
  return spawned == 0 ? pid : -1;
}

/// Runs program with args and waits for it.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const ChildOptions& options = {}) {
  // What the child prints goes to a file of its own (a pipe could fill and stall it).
  std::filesystem::path outputFile;
  if (options.captureOutput) {
    std::random_device rd;
    outputFile = std::filesystem::temp_directory_path() / ("deepdrill-child-" + std::to_string(rd()) + ".txt");
  }
  ChildResult result;
  result.startNs = NowNs();
  const pid_t pid = SpawnChild(program, args, {}, nullptr, outputFile.string());
  if (pid < 0) return result;

  int raw = 0;
  rusage usage{};
  pid_t waited = 0;
  for (;;) {
    waited = wait4(pid, &raw, options.whileRunning ? WNOHANG : 0, &usage);
    if (waited == pid || (waited < 0 && errno != EINTR)) break;
    if (waited == 0) {
      options.whileRunning(pid);
      std::this_thread::sleep_for(options.pollEvery);
    }
  }
  result.endNs = NowNs();
  if (options.captureOutput) {
    std::ifstream in(outputFile);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove(outputFile, ec);
  }
  if (waited != pid) return result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.maxRssKb = usage.ru_maxrss;
  return result;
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
