#include "server/RunVerifier.h"

#include <mutex>
#include <optional>
#include <string>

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
  std::lock_guard lock(oneAtATime);
  const VerifyReport report = ::deepdrill::ReplayVerifier::Verify(*replay, RegisterGameScenes);
  switch (report.verdict) {
    case VerifyReport::Verdict::Verified:
      return {true, report.found.score, ""};
    case VerifyReport::Verdict::NotVerified:
      return {false, 0,
              "it plays otherwise than it claims" +
                  (report.firstDifferentStep ? " from step " + std::to_string(*report.firstDifferentStep) : "")};
    case VerifyReport::Verdict::Refused:
      break;
  }
  return {false, 0, "no replay this game can play: " + report.refusal};
}

}  // namespace deepdrill::server
