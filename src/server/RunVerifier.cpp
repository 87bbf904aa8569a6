#include "server/RunVerifier.h"

#include <mutex>
#include <optional>
#include <string>

#include "replay/Replay.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"

namespace deepdrill::server {

namespace {

// Why stage does not play as it claims; empty when it does. Under the one-at-a-time lock.
std::string Refusal(const Replay& stage) {
  const VerifyReport report = ::deepdrill::ReplayVerifier::Verify(stage, RegisterGameScenes);
  switch (report.verdict) {
    case VerifyReport::Verdict::Verified:
      return {};
    case VerifyReport::Verdict::NotVerified:
      return "it plays otherwise than it claims" +
             (report.firstDifferentStep ? " from step " + std::to_string(*report.firstDifferentStep) : "");
    case VerifyReport::Verdict::Refused:
      break;
  }
  return "no replay this game can play: " + report.refusal;
}

}  // namespace

ReplayVerdict RunVerifier::Verify(std::string_view bytes) {
  ReplayError error;
  const std::optional<Replay> replay = Replay::Decode(bytes, &error);
  if (!replay) return {false, 0, "no replay this game can play: " + error.message};
  if (replay->start.mission != 0) return {false, 0, "a mission's run, not one of the stage ladder"};
  // A stage proves only what it added to the score it starts with: the run must start
  // afresh, the stages carrying the score in all there and each following the last. The
  // chain is looked at before anything is played.
  if (const std::string broken = replay->ChainBreak(); !broken.empty()) {
    return {false, 0, "no run from its fresh start: " + broken};
  }
  // The game runs one engine per process: runs are replayed one after the other.
  static std::mutex oneAtATime;
  std::lock_guard lock(oneAtATime);
  for (std::size_t i = 0; i < replay->earlier.size(); ++i) {
    if (const std::string refused = Refusal(replay->earlier[i]); !refused.empty()) {
      return {false, 0, "stage " + std::to_string(i + 1) + " of the run: " + refused};
    }
  }
  if (const std::string refused = Refusal(*replay); !refused.empty()) return {false, 0, refused};
  return {true, replay->outcome.score, ""};
}

}  // namespace deepdrill::server
