#pragma once
// The ranking server's verifier of runs: the game's own replay verifier, playing a run
// again headless with no window, no sound and no file, one run at a time (a process holds
// one game at once). Only a run of the stage ladder counts for the ranking; a mission's
// score is no best. A stage past the first starts from the score the stages before it
// carried in, which it cannot prove: its replay must carry those stages, from the run's
// fresh start, and every one of them must play as it claims.

#include <string_view>

#include "server/RankingStorage.h"

namespace deepdrill::server {

class RunVerifier {
 public:
  RunVerifier() = delete;

  /// What replaying the run in bytes showed: its end score when it plays as it claims.
  static ReplayVerdict Verify(std::string_view bytes);
};

}  // namespace deepdrill::server
