#include "replay/ReplayVerifier.h"

#include <string>

#include <nlohmann/json.hpp>

#include "game/GameFiles.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/EmbeddedBackend.h"
#include "replay/ReplaySession.h"

namespace deepdrill {

namespace {

const char* KindName(ReplayError::Kind kind) {
  switch (kind) {
    case ReplayError::Kind::Damaged:
      return "damaged";
    case ReplayError::Kind::OtherVersion:
      return "other version";
    case ReplayError::Kind::TooLarge:
      return "too large";
    case ReplayError::Kind::Impossible:
      return "impossible";
  }
  return "damaged";
}

VerifyReport Refused(const ReplayError& error) {
  VerifyReport report;
  report.verdict = VerifyReport::Verdict::Refused;
  report.refusal = error.message;
  report.refusalKind = error.kind;
  return report;
}

}  // namespace

std::string VerifyReport::ToJsonLine() const {
  nlohmann::ordered_json line;
  line["verified"] = verdict == Verdict::Verified;
  if (verdict == Verdict::Refused) {
    line["error"] = std::string(KindName(refusalKind)) + ": " + refusal;
  } else if (!run || run->error.empty()) {  // a broken run's own stage is not played
    line["score"] = found.score;
    line["cleared"] = found.cleared;
    line["hp"] = found.hp;
    line["steps"] = found.steps;
    if (firstDifferentStep) line["firstDifferentStep"] = *firstDifferentStep;
    if (!differences.empty()) line["reasons"] = differences;
  }
  if (run) {
    line["run"] = {{"stages", run->stages}};
    if (!run->error.empty()) line["run"]["error"] = run->error;
  }
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string VerifyReport::Why() const {
  if (run && !run->error.empty()) return run->error;
  switch (verdict) {
    case Verdict::Verified:
      return {};
    case Verdict::NotVerified:
      return "it plays otherwise than it claims" +
             (firstDifferentStep ? " from step " + std::to_string(*firstDifferentStep) : std::string());
    case Verdict::Refused:
      break;
  }
  return "no replay this game can play: " + refusal;
}

VerifyReport ReplayVerifier::Verify(std::string_view bytes, const SceneRegistration& registerScenes) {
  ReplayError error;
  const std::optional<Replay> replay = Replay::Decode(bytes, &error);
  if (!replay) return Refused(error);
  return Verify(*replay, registerScenes);
}

VerifyReport ReplayVerifier::VerifyFile(const std::string& path, const SceneRegistration& registerScenes) {
  ReplayError error;
  const std::optional<Replay> replay = Replay::Load(path, &error);
  if (!replay) return Refused(error);
  return replay->earlier.empty() ? Verify(*replay, registerScenes) : VerifyRun(*replay, registerScenes);
}

VerifyReport ReplayVerifier::VerifyRun(const Replay& replay, const SceneRegistration& registerScenes) {
  VerifyReport::RunCheck run;
  run.stages = replay.earlier.size() + 1;
  if (const std::string broken = replay.ChainBreak(); !broken.empty()) {
    run.error = "no run from its fresh start: " + broken;
  }
  for (std::size_t i = 0; i < replay.earlier.size() && run.error.empty(); ++i) {
    const VerifyReport stage = Verify(replay.earlier[i], registerScenes);
    if (stage.verdict != VerifyReport::Verdict::Verified) {
      run.error = "stage " + std::to_string(i + 1) + " of the run: " + stage.Why();
    }
  }
  VerifyReport report;
  if (run.error.empty()) {
    report = Verify(replay, registerScenes);
  } else {
    report.verdict = VerifyReport::Verdict::NotVerified;
  }
  report.run = run;
  return report;
}

VerifyReport ReplayVerifier::Verify(const Replay& replay, const SceneRegistration& registerScenes) {
  if (platform::Engine::CurrentOrNull() != nullptr) {
    return Refused({ReplayError::Kind::Damaged, "a game is running in this process; a replay needs one of its own"});
  }
  // The typeface and the terms are read, never written: the screens are laid out as the
  // game lays them out, in the run's language.
  UseGameFonts();

  // The session outlives the engine (its store and its backend are the run's), but sets the
  // run up in it: the engine comes first.
  std::optional<ReplaySession> session;
  {
    platform::EngineConfig config;
    config.headless = true;
    config.screenWidthPx = replay.start.screenWidthPx;
    config.screenHeightPx = replay.start.screenHeightPx;
    platform::Engine engine(config);
    LoadGameTerms();
    session.emplace(replay);
    // A verifier speaks through its report alone: the game's log lines stay quiet in its engine.
    platform::Log::SetEnabled(false);
    engine.SetInputHook([&session] { session->BeforeFrame(); });
    session->Begin(registerScenes);
    // The boot and the steps, with room for the start screen; the session ends itself.
    const std::int64_t limit = replay.outcome.steps +
                               static_cast<std::int64_t>(ReplaySession::kStartLimitSec / platform::Engine::kStepSec) + 2;
    for (std::int64_t frame = 0; frame < limit && !session->Finished(); ++frame) {
      engine.RunFrame();
      // What the online service was asked is answered before the next frame, as in the game.
      session->Sandbox().Backend().WaitIdle();
    }
  }
  return Judge(*session);
}

VerifyReport ReplayVerifier::Judge(const ReplaySession& session) {
  const ReplayResult& result = session.Result();
  VerifyReport report;
  report.verdict = VerifyReport::Verdict::NotVerified;
  if (!result.error.empty()) {
    report.differences = {result.error};
    return report;
  }
  report.found = result.found;
  report.firstDifferentStep = result.firstDifferentStep;
  report.differences = result.differences;
  if (!session.Finished()) {
    report.differences.push_back("the play did not come to an end");
  } else if (result.Verified()) {
    report.verdict = VerifyReport::Verdict::Verified;
  }
  return report;
}

}  // namespace deepdrill
