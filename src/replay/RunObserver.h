#pragma once
// RunObserver: what follows a run from its first step to its last, told so by the game
// controller itself at the two moments that bound a run. The recorder of the played game
// and the player of a replay are the two there are; at most one listens at a time.

namespace deepdrill {

class DigGameManager;

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  /// A run starts: the controller's run start calls this before anything of the run has
  /// happened (mode and mission are set, nothing is drawn from the random generator yet).
  virtual void RunStarting(DigGameManager& manager) = 0;
  /// The run is over: the controller starts leaving its scene for the start screen.
  virtual void RunLeaving(DigGameManager& manager) = 0;

  /// The observer listening now, or nullptr.
  static RunObserver* Current() { return current_; }
  /// Makes observer the one listening (nullptr: none).
  static void SetCurrent(RunObserver* observer) { current_ = observer; }

  /// Called by the controller; tells the observer listening, if any.
  static void NotifyRunStarting(DigGameManager& manager) {
    if (current_ != nullptr) current_->RunStarting(manager);
  }
  static void NotifyRunLeaving(DigGameManager& manager) {
    if (current_ != nullptr) current_->RunLeaving(manager);
  }

 private:
  static inline RunObserver* current_ = nullptr;
};

}  // namespace deepdrill
