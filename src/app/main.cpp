// deepdrill: the game in a window, or headless for tests, screenshots and benchmarks.

#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ProgramTimings.h"

int main(int argc, char** argv) {
  deepdrill::ProgramTimings::MarkMain();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const deepdrill::CommandLineResult parsed = deepdrill::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "deepdrill: " << parsed.error << "\n";
    return 2;
  }
  const int status = deepdrill::RunGame(parsed.options, std::cout, std::cerr);
  if (parsed.options.timings) std::cerr << deepdrill::ProgramTimings::Report() << "\n";
  return status;
}
