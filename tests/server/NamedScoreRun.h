#pragma once
// The store takes its replay verifier at start-up. Until a test replays real runs, a run's
// bytes here name the score they end on ("run 1200 #3"), so the store's own rules (a best
// only with its run, a run accepted once) can be driven score by score.

#include <string>
#include <string_view>

#include "server/RankingStore.h"

namespace deepdrill::test {

inline server::ReplayVerdict ScoreNamedInTheRun(std::string_view replay) {
  if (replay.substr(0, 4) != "run ") return {false, 0, "not a run"};
  return {true, std::stoll(std::string(replay.substr(4))), ""};
}

}  // namespace deepdrill::test
