// deepdrill: the game in a window, or headless for tests, screenshots and benchmarks.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ProgramTimings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
  deepdrill::ProgramTimings::MarkMain();
#ifdef __GLIBC__
  // Pictures come and go all game long (text atlases growing, lines of text, the sizes a
  // number passes through as it grows): given their own pages they go back to the system
  // when freed, where the heap would keep the largest mix of them for good. Fixing the
  // threshold also stops the C library from raising it after the first frees.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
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
