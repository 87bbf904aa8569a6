#pragma once
// Start-up of the program: the one place that picks the platform's stand-ins, opens the
// store, sets the clock, the language and the seed, picks the renderer and the audio device,
// and runs the frame loop (with the script's input when one is given).

#include <ostream>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace deepdrill {

/// The language the game starts in: --lang, else chosen (the player's stored choice) when
/// the term table offers it, else the system locale's.
std::string StartingLanguage(const CommandLine& options, std::string_view chosen);

/// Runs the game as the options say; returns the process exit status: 0 when the run ended
/// as asked, 2 for a script that is bad or could not be played (nothing saved), 1 when the
/// game could not start or save. Each problem goes to err as one line.
int RunGame(const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace deepdrill
