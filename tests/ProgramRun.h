#pragma once
// Runs a program the way the suite and the benchmarks need it: without a shell, so no path
// or argument is ever read as shell text; its output kept or dropped; in a chosen folder
// and environment; within a time limit when asked, and watched while it runs. RunProgram is
// there for code built with the game program's path (DEEPDRILL_PROGRAM).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

namespace deepdrill::test {

/// A program's arguments, each handed to it exactly as it stands.
struct Args {
  std::vector<std::string> list;

  Args() = default;
  Args(std::initializer_list<std::string> items) : list(items) {}
  Args(std::vector<std::string> items) : list(std::move(items)) {}  // NOLINT: a list reads as arguments

  friend Args operator+(Args first, const Args& second) {
    first.list.insert(first.list.end(), second.list.begin(), second.list.end());
    return first;
  }
};

/// text cut at its spaces into arguments, for flags and values written out in code; a path
/// or any other text that may hold a space goes in as an argument of its own instead.
inline Args Words(std::string_view text) {
  Args words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.list.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

/// How a program is started and watched.
struct RunOptions {
  /// Each "NAME=value" replaces what the program would inherit under NAME.
  std::vector<std::string> env;
  /// The folder it starts in; empty: the caller's.
  std::filesystem::path folder;
  /// False: what it prints is dropped rather than kept in ProgramRun::output.
  bool keepOutput = true;
  /// Running longer than this, it is killed and counts as timed out; zero: no limit.
  std::chrono::milliseconds limit{0};
  /// Called with the program's id every watchEvery while it runs.
  std::function<void(pid_t)> whileRunning;
  std::chrono::milliseconds watchEvery{250};
};

/// How a run ended.
struct ProgramRun {
  /// Exit status, or -1 when it could not start, timed out or did not exit normally.
  int status = -1;
  /// Standard output and standard error together, when kept.
  std::string output;
  /// The signal that ended it, 0 when it exited.
  int signal = 0;
  /// It ran past RunOptions::limit and was killed.
  bool timedOut = false;
  /// Why it could not be started or followed; empty when all went well.
  std::string problem;
  /// The most memory it held, kilobytes (Linux ru_maxrss). A spawned child's count also
  /// holds the parent's memory from before the program started: the game's own count
  /// (--timings) is the one to trust.
  long maxRssKb = 0;
  /// Just before it was started and once it was seen to end, MonotonicNs.
  std::int64_t startNs = 0;
  std::int64_t endNs = 0;
};

/// Nanoseconds on the monotonic clock, the clock of the program's --timings line.
inline std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// The caller's environment with each entry of env in place of what it names.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& env) {
  std::vector<std::string> childEnv = env;
  const auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(childEnv.begin(), childEnv.end(),
                                      [&](const std::string& set) { return named(set) == named(entry); });
    if (!replaced) childEnv.push_back(entry);
  }
  return childEnv;
}

/// Starts program (looked up on PATH when it names no folder) with args, without a shell,
/// in options.folder with options.env; both its output streams go to outputFd. The child's
/// id, or -1 with posix_spawn's error number in *error when given.
inline pid_t SpawnProgram(const std::string& program, const Args& args, const RunOptions& options, int outputFd,
                          int* error = nullptr) {
  std::vector<std::string> childEnv = ChildEnvironment(options.env);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.list.begin(), args.list.end());
  const auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argvPointers = pointers(argv);
  std::vector<char*> envPointers = pointers(childEnv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  pid_t pid = -1;
  const bool onPath = program.find('/') == std::string::npos;
  const auto spawn = onPath ? posix_spawnp : posix_spawn;
  const int spawned = spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != nullptr) *error = spawned;
  return spawned == 0 ? pid : -1;
}

/// Runs program with args to its end, or to its time limit, and tells how it went.
inline ProgramRun RunProcess(const std::string& program, const Args& args, const RunOptions& options = {}) {
  ProgramRun run;
  // The output comes through a pipe read while the program runs, so it never fills and
  // stalls it. Close-on-exec: a program started meanwhile on another thread must not hold
  // this one's pipe open.
  std::array<int, 2> pipeFds{-1, -1};
  if (::pipe2(pipeFds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    run.problem = "no pipe for the output: " + std::error_code(errno, std::generic_category()).message();
    return run;
  }
  int spawned = 0;
  run.startNs = MonotonicNs();
  const pid_t pid = SpawnProgram(program, args, options, pipeFds[1], &spawned);
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    run.problem = program + " did not start: " + std::error_code(spawned, std::generic_category()).message();
    return run;
  }
  // Readable once the program has ended, even when something it started holds the pipe.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + options.limit;
  Clock::time_point nextWatch = Clock::now() + options.watchEvery;
  std::array<char, 4096> buffer{};
  bool pipeOpen = true;
  bool exited = false;
  const auto drain = [&] {
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buffer.data(), buffer.size());
      if (n > 0) {
        if (options.keepOutput) run.output.append(buffer.data(), static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) pipeOpen = false;  // every writer is gone
      return;
    }
  };
  // Without a process descriptor (an old kernel), the end of the output stands for the end.
  while (!exited && (pipeOpen || ended >= 0)) {
    Clock::time_point wake = Clock::time_point::max();
    if (options.limit.count() > 0 && !run.timedOut) wake = std::min(wake, deadline);
    if (options.whileRunning) wake = std::min(wake, nextWatch);
    int waitMs = -1;
    if (wake != Clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
      waitMs = static_cast<int>(std::max<long long>(0, left));
    }
    // poll passes over a negative descriptor.
    std::array<pollfd, 2> watched{pollfd{pipeOpen ? pipeFds[0] : -1, POLLIN, 0}, pollfd{ended, POLLIN, 0}};
    const int ready = ::poll(watched.data(), watched.size(), waitMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && watched[0].revents != 0) drain();
    if (ready > 0 && watched[1].revents != 0) exited = true;
    const Clock::time_point now = Clock::now();
    if (options.limit.count() > 0 && !run.timedOut && now >= deadline) {
      ::kill(pid, SIGKILL);
      run.timedOut = true;
    }
    if (options.whileRunning && now >= nextWatch && !exited) {
      options.whileRunning(pid);
      nextWatch = now + options.watchEvery;
    }
  }
  // What it wrote just before it ended is still in the pipe.
  if (pipeOpen) drain();
  ::close(pipeFds[0]);
  if (ended >= 0) ::close(ended);

  int raw = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = ::wait4(pid, &raw, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  run.endNs = MonotonicNs();
  if (waited != pid) {
    run.problem = "lost track of " + program;
    return run;
  }
  run.maxRssKb = usage.ru_maxrss;
  if (WIFEXITED(raw) && !run.timedOut) run.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
  return run;
}

/// Run on SDL's dummy video and audio drivers (unless options.env names others), as every
/// test and benchmark runs the game.
inline ProgramRun RunHeadless(const std::string& program, const Args& args, RunOptions options = {}) {
  for (const char* driver : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}) {
    const std::string_view name = std::string_view(driver).substr(0, std::string_view(driver).find('=') + 1);
    const bool named = std::any_of(options.env.begin(), options.env.end(),
                                   [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
    if (!named) options.env.emplace_back(driver);
  }
  return RunProcess(program, args, options);
}

#ifdef DEEPDRILL_PROGRAM
/// RunHeadless on the game program of this build.
inline ProgramRun RunProgram(const Args& args, RunOptions options = {}) {
  return RunHeadless(DEEPDRILL_PROGRAM, args, std::move(options));
}
#endif

}  // namespace deepdrill::test
