#pragma once
// Runs the built game program as a player or a script would, headless, and collects what it
// prints. Only tests built with the program's path (DEEPDRILL_PROGRAM) use it.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace deepdrill::test {

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

#ifdef DEEPDRILL_PROGRAM
inline ProgramRun RunProgram(const std::string& args) {
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(DEEPDRILL_PROGRAM) +
                              "' " + args + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}
#endif

}  // namespace deepdrill::test
