/*
 * Starts the opener program as a child process with the address as its one argument, and reports
 * only whether it started, not whether a page appeared.
 */
#include "platform/services/XdgOpenLauncher.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Log.h"

extern char** environ;

namespace deepdrill::platform {

bool XdgOpenLauncher::Open(const std::string& address) {
  if (!IsWebAddress(address)) {
    Log::Warning("(UrlLauncher) refused to open an address that is not http or https");
    return false;
  }
  std::string program = kProgram;
  // argv needs writable char pointers, hence the local copies. No shell is involved, so characters
  // such as & in the address are passed literally.
  std::string argument = address;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  const int error = posix_spawnp(&pid, kProgram, nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Warning(std::string("(UrlLauncher) ") + kProgram + " could not be started: " + std::strerror(error));
    return false;
  }
  // The browser may take its time; its exit is collected aside so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    // Waits again when a signal interrupts the call; any other result ends the thread.
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace deepdrill::platform
