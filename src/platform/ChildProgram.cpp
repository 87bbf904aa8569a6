/*
 * Runs the program's own file as a child process and collects its exit status. Running polls and
 * Wait blocks; whichever first sees the end stores the status and sets pid_ to -1, after which
 * waitpid is not called again.
 */
#include "platform/ChildProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace deepdrill::platform {

ChildProgram ChildProgram::Start(const std::vector<std::string>& args, std::string* error) {
  ChildProgram child;
  // The program's own file, whatever the folder it was started from.
  std::vector<char> self(4096, '\0');
  // readlink writes no terminating zero: the buffer is zero-filled and its last byte held back, so
  // the path ends in one.
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) {
    if (error != nullptr) *error = std::string("cannot find the program's own file: ") + std::strerror(errno);
    return child;
  }
  // Borrows the characters of self and args, which must stay put until posix_spawn returns.
  std::vector<char*> argv;
  argv.push_back(self.data());
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, self.data(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    if (error != nullptr) *error = std::string("cannot start the program again: ") + std::strerror(failed);
    return child;
  }
  child.pid_ = pid;
  child.started_ = true;
  return child;
}

ChildProgram::ChildProgram(ChildProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_), started_(other.started_) {}

ChildProgram& ChildProgram::operator=(ChildProgram&& other) noexcept {
  if (this != &other) {
    // May block: the run held so far must be collected before its pid is overwritten.
    Wait();
    pid_ = std::exchange(other.pid_, -1);
    status_ = other.status_;
    started_ = other.started_;
  }
  return *this;
}

ChildProgram::~ChildProgram() { Wait(); }

bool ChildProgram::Running() {
  if (pid_ < 0) return false;
  int raw = 0;
  const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
  if (done == 0) return true;
  status_ = done == pid_ && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  pid_ = -1;
  return false;
}

int ChildProgram::Wait() {
  if (pid_ < 0) return status_;
  int raw = 0;
  pid_t done = -1;
  // A signal handler can interrupt the wait while the child still runs, so EINTR means wait again.
  do {
    done = ::waitpid(pid_, &raw, 0);
  } while (done < 0 && errno == EINTR);
  status_ = done == pid_ && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  pid_ = -1;
  return status_;
}

}  // namespace deepdrill::platform
