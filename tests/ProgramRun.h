#pragma once
// Runs the built game program as a player or a script would, headless, and collects what it
// prints. RunProgram is there for tests built with the program's path (DEEPDRILL_PROGRAM).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace deepdrill::test {

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

/// text as one word of a shell command line, whatever it holds.
inline std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

/// Runs a shell command line and collects what it prints on both streams.
inline ProgramRun RunCommand(const std::string& commandLine) {
  const std::string command = commandLine + " 2>&1";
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

/// Runs a program headless (the dummy video and audio drivers) with args, a shell line.
inline ProgramRun RunHeadless(const std::string& program, const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + ShellWord(program) + " " + args);
}

#ifdef DEEPDRILL_PROGRAM
inline ProgramRun RunProgram(const std::string& args) { return RunHeadless(DEEPDRILL_PROGRAM, args); }
#endif

}  // namespace deepdrill::test
