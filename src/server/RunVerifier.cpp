/*
 * Turns replay bytes into a verdict through checks ordered from cheap to costly: decoding, the
 * kind of run, then the full replay.
 */
#include "server/RunVerifier.h"

#include <mutex>
#include <optional>

#include "replay/Replay.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"

namespace deepdrill::server {

ReplayVerdict RunVerifier::Verify(std::string_view bytes) {
  ReplayError error;
  const std::optional<Replay> replay = Replay::Decode(bytes, &error);
  if (!replay) return {false, 0, "no replay this game can play: " + error.message};
  if (replay->start.mission != 0) return {false, 0, "a mission's run, not one of the stage ladder"};
  // The game runs one engine per process: runs are replayed one after the other.
  static std::mutex oneAtATime;
  // Taken after the checks above, so a run refused there never waits for another's replay.
  std::lock_guard lock(oneAtATime);
  const VerifyReport report = ::deepdrill::ReplayVerifier::VerifyRun(*replay, RegisterGameScenes);
  if (report.verdict != VerifyReport::Verdict::Verified) return {false, 0, report.Why()};
  // The score is the replay's own claim, passed on only once the replay has borne it out.
  return {true, replay->outcome.score, ""};
}

}  // namespace deepdrill::server
