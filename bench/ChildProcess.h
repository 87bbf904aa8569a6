#pragma once
// Runs the game program as a child process, without a shell, on SDL's dummy drivers: started
// for a caller that waits on it itself (the suite's kill test among them), or run to its end
// with how it ended and the most memory it held.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildResult {
  /// Exit status, or -1 when the child could not start or did not exit normally.
  int status = -1;
  /// Peak resident memory of the child, kilobytes (Linux ru_maxrss).
  long maxRssKb = 0;
};

/// Starts program with args, without a shell and with its output dropped, on SDL's dummy
/// drivers; each "NAME=value" of env replaces what the child would inherit under NAME. The
/// child's id, or -1 with posix_spawn's error number in *error when given.
inline pid_t SpawnChild(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}, int* error = nullptr) {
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

  // The child's output would only clutter the caller's report.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != nullptr) *error = spawned;
  return spawned == 0 ? pid : -1;
}

/// Runs program with args and waits for it.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args) {
  ChildResult result;
  const pid_t pid = SpawnChild(program, args);
  if (pid < 0) return result;

  int raw = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = wait4(pid, &raw, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid) return result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.maxRssKb = usage.ru_maxrss;
  return result;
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

}  // namespace bench
