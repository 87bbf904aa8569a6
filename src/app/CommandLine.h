#pragma once
// The program's options. Parsing never exits: it returns the options or one line that names
// the problem, so main decides how to fail and tests can check every bad input.

#include <optional>
#include <string>
#include <vector>

namespace deepdrill {

struct CommandLine {
  bool headless = false;
  std::optional<long long> frames;      // stop after this many frames
  std::optional<unsigned long long> seed;
  std::string dataDir;                  // empty: the per-user preference folder
  std::string clock;                    // ISO-8601 device clock at start (headless)
  bool offline = false;
  std::string lang;                     // "English" or "Korean"; empty: from the locale
  int widthPx = 0;                      // 0: the default for the mode
  int heightPx = 0;
  bool dumpStore = false;
  std::optional<double> serverOffsetSec;  // server clock minus device clock
  std::string serverUrl;                // a ranking server to sign in to; empty: the embedded one
  std::string scriptFile;               // empty: no scripted input
  std::string screenshotDir;            // empty: 'shot' steps write nothing
  bool autoplay = false;                // the built-in player plays the stage ladder
  std::string autoplaySteer = "drag";   // how it steers: "drag", "keys" or "stick"
  std::string replayFile;               // empty: play the game; else play this replay back
  std::string verifyFile;               // empty: play; else verify this replay and exit
  bool help = false;                    // print the option list and exit
  bool version = false;                 // print the program's version and exit
  std::string iconFile;                 // non-empty: draw the program's icon into it and exit
  bool timings = false;                 // at exit, print when main began, the first frame showed, the end, the peak memory
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when the command line is good
};

/// Parses argv[1..]; an unknown option, a missing or malformed value gives an error line.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

/// The usage line and one line per option, as --help prints them.
std::string CommandLineHelp();

}  // namespace deepdrill
