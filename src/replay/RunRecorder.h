#pragma once
// RunRecorder: records every run played while it listens. A run's start state is taken
// at its first moment, each of its steps (the input the frame's readers saw, the pauses
// and resizes of the window before it) as the next frame begins, a checkpoint hash every
// half second, and the outcome as the game leaves the run. A finished run goes to the
// sink as a replay; a run cut short (the program ends inside it) is dropped.
//
// The driver of the frame loop calls BeforeFrame first thing in each frame's input step,
// before the window's events or any other input is fed.

#include <cstdint>
#include <functional>

#include "replay/Replay.h"
#include "replay/ReplayStepWriter.h"
#include "replay/RunObserver.h"

namespace deepdrill {

class RunRecorder final : public RunObserver {
 public:
  /// Receives each finished run; ladder is false for a mission.
  using Sink = std::function<void(const Replay& replay, bool ladder)>;

  /// Listens from now on (it becomes the current observer).
  explicit RunRecorder(Sink sink);
  /// Stops listening; a run still going is dropped.
  ~RunRecorder() override;
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// The frame's input step, before anything is fed: takes the last frame's step.
  void BeforeFrame();
  /// The frame loop is over: a run that ended in the last frame is handed on.
  void Finish();
  /// True while a run is being recorded.
  bool IsRecording() const { return recording_; }

  void RunStarting(DigGameManager& manager) override;
  void RunLeaving(DigGameManager& manager) override;

  /// What a run started now by manager reads at its start.
  static RunStartState StartStateOf(const DigGameManager& manager);

 private:
  void TakeStep();
  void Hand();

  Sink sink_;
  bool recording_ = false;
  bool ended_ = false;  // the run left its scene during the last frame taken
  bool ladder_ = true;
  Replay replay_;
  ReplayStepWriter steps_;
  std::int64_t pauseChanges_ = 0;  // the engine's count when the last step was taken
  int screenWidthPx_ = 0;
  int screenHeightPx_ = 0;
};

}  // namespace deepdrill
