#pragma once
// deepdrill-server's options. Parsing never exits: it returns the options or one line that
// names the problem, so main decides how to fail and tests can check every bad input.

#include <optional>
#include <string>
#include <vector>

namespace deepdrill::server {

struct ServerCommandLine {
  std::string dataDir;                  // where ranking.db lives (the SQLite mode)
  std::string postgres;                 // libpq connection text (the scale-out mode, with redis)
  std::string redisHost;                // Redis's address (the scale-out mode)
  int redisPort = 0;
  std::optional<int> port;              // serve on this port (0: any free one)
  std::string listen = "127.0.0.1";     // the address to serve on
  std::optional<long long> top;         // print the top N entries as JSON lines and exit
  std::string certificate;              // PEM certificate chain: TLS with key
  std::string key;                      // PEM private key
  int threads = 4;                      // threads reading and writing connections
  long long maxBodyBytes = 12LL << 20;  // larger request bodies are refused (413)
  double ratePerAddress = 50;           // requests a second per address (0: no limit)
  double ratePerSession = 20;           // requests a second per session (0: no limit)
  double sessionHours = 720;            // how long a sign-in lasts
  long long sessionCheckMs = 1000;      // scale-out: how long a session found live is trusted
  bool minimumPasswordCost = false;     // --password-cost minimum
  bool help = false;
};

struct ServerCommandLineResult {
  ServerCommandLine options;
  std::string error;  // empty when the command line is good
};

/// Parses argv[1..]; an unknown option, a missing or malformed value, no storage (--data-dir,
/// or --postgres with --redis) or no mode (--port or --top) gives an error line.
ServerCommandLineResult ParseServerCommandLine(const std::vector<std::string>& args);

/// The usage line and one line per option, as --help prints them.
std::string ServerCommandLineHelp();

}  // namespace deepdrill::server
