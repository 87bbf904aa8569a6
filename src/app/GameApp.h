#pragma once
// Start-up of the program: the one place that picks the platform's stand-ins, opens the
// store, sets the clock, the language and the seed, and runs the frame loop.

#include <ostream>
#include <string>

#include "app/CommandLine.h"

namespace deepdrill {

/// The language the game starts in: --lang, else the system locale's.
std::string StartingLanguage(const CommandLine& options);

/// Runs the game as the options say; returns the process exit status. Problems that stop
/// the start go to err as one line.
int RunGame(const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace deepdrill
