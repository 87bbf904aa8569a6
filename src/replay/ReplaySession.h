#pragma once
// ReplaySession: a replay played in the current engine. It puts the run's start state in a
// sandbox, boots the game to its start screen, starts the run as the player did (the play
// button, or the mission's start), goes on from the random generator's and the fixed
// steps' state the run started from, and feeds each recorded step as its frame begins.
// Every half second it holds the play against the recorded checkpoint; at the end, the
// outcome and the end state against the file's.
//
// The engine must run at the replay's screen size; the driver of the frame loop calls BeforeFrame first thing in each frame's input step and feeds no
// input of its own while the session plays.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "replay/ReplaySandbox.h"
#include "replay/ReplayStepReader.h"
#include "replay/RunObserver.h"

namespace deepdrill {

/// What a replay's play came to.
struct ReplayResult {
  /// Set when the run could not be played at all (its start never came); nothing else is.
  std::string error;
  /// What the play found: score, cleared, hit points, steps up to the run's end, digest.
  RunOutcome found;
  /// The first step after which the play no longer matched the recording.
  std::optional<std::int64_t> firstDifferentStep;
  /// One line for each value found otherwise than the file claims.
  std::vector<std::string> differences;

  bool Verified() const { return error.empty() && differences.empty() && !firstDifferentStep; }
};

class ReplaySession final : public RunObserver {
 public:
  /// Game seconds the start screen may take to come before the play is given up.
  static constexpr double kStartLimitSec = 60.0;

  /// Sets the sandbox up and listens for the run (it becomes the current observer).
  explicit ReplaySession(Replay replay);
  /// Stops listening and takes the sandbox down.
  ~ReplaySession() override;
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  /// Boots the game as the program does: registerScenes tells the engine of the game and
  /// its scenes (the program's RegisterGameScenes, from the layer above), then the boot
  /// scene loads.
  void Begin(const std::function<void()>& registerScenes);
  /// The frame's input step: starts the run once the start screen stands, feeds the step
  /// of the frame, checks the play.
  void BeforeFrame();
  /// True once the run has ended (or could not be played); Result is final then.
  bool Finished() const { return phase_ == Phase::Finished; }
  const ReplayResult& Result() const { return result_; }
  const Replay& GetReplay() const { return replay_; }
  /// The sandbox the replay plays in.
  ReplaySandbox& Sandbox() { return *sandbox_; }
  /// Steps fed so far.
  std::int64_t StepsFed() const { return fed_; }

  void RunStarting(DigGameManager& manager) override;
  void RunLeaving(DigGameManager& manager) override;

 private:
  enum class Phase { Booting, Playing, Finished };

  bool StartScreenStands() const;
  void StartRun();
  void FeedNextStep();
  void Differ(std::int64_t step, std::string why);
  void Finish();

  Replay replay_;
  std::unique_ptr<ReplaySandbox> sandbox_;
  ReplayStepReader reader_;
  Phase phase_ = Phase::Booting;
  std::int64_t bootFrames_ = 0;
  std::int64_t fed_ = 0;        // steps fed; the step of the current frame is fed_ - 1
  bool started_ = false;        // the controller started the run
  bool left_ = false;           // the controller left the run
  std::int64_t leftAtStep_ = -1;
  ReplayResult result_;
};

}  // namespace deepdrill
