#pragma once
// Animator: runs an AnimatorController on its object. Callers set named parameters; the
// animator's update (in game time × speed) plays the current state's clip, raises the
// clip's events as operations of the object and moves between states.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationClip.h"
#include "platform/AnimatorController.h"
#include "platform/Component.h"

namespace deepdrill::platform {

/// A state machine of clips on one object. Each update, in this order: a state entered by
/// Play, SetController or re-enabling starts (see below); the current clip advances (its
/// sampler runs, its events fire); the first transition that holds is taken (the new state
/// starts at clip time 0 at once: its time-0 events, its sampler and its skeleton
/// animation). A trigger stays set until a transition takes it or ResetTrigger clears it, so
/// one set now is seen by the next update, and what a caller reads straight after
/// SetTrigger is still the state being left.
class Animator final : public Component {
 public:
  /// Factor on game time for every state; negative counts as 0.
  float speed = 1.0f;

  /// Runs controller from its default state; the state's start (events at time 0, sampler,
  /// skeleton animation) comes with the next update. Parameters take their starting values.
  void SetController(AnimatorController controller);
  /// The controller being run (empty before SetController).
  const AnimatorController& Controller() const { return controller_; }

  /// Sets a trigger; a name the controller lacks logs once and is ignored.
  void SetTrigger(std::string_view name);
  /// Clears a trigger that no transition has taken yet.
  void ResetTrigger(std::string_view name);
  /// True while a trigger is set and no transition has taken it.
  bool IsTriggerSet(std::string_view name) const;
  /// Sets a bool; a name the controller lacks logs once and is ignored.
  void SetBool(std::string_view name, bool value);
  /// A bool's value; false (and one log line) for a name the controller lacks.
  bool GetBool(std::string_view name) const;

  /// Switches to a state at clip time 0 at once; its start comes with the next update.
  /// An unknown name logs once and changes nothing.
  void Play(std::string_view stateName);

  /// The clips current on the base layer: the current state's clip; none without a state
  /// or for a state that plays nothing.
  std::vector<const AnimationClip*> CurrentClips() const;
  /// Name of the current state; empty without one.
  const std::string& CurrentStateName() const;
  /// Passes of the current clip played since the state was entered (1 = once through).
  double NormalizedTime() const;
  /// Seconds of (scaled) play since the current state was entered.
  double StateTimeSec() const { return stateTimeSec_; }

  /// Back to the default state with every trigger cleared, as when the object reappears.
  void OnEnable() override;
  /// One step of the state machine in game time × speed × the state's speed.
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool value = false;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    const AnimatorTransition* source = nullptr;
  };

  Parameter* FindParameter(std::string_view name, AnimatorParameterType type);
  const Parameter* FindParameter(std::string_view name, AnimatorParameterType type) const;
  void EnterDefault();
  void EnterState(int index);
  // Each returns false when the update must stop: the object died or was hidden, the
  // animator was switched off, or the state changed.
  bool StartState();
  bool Advance(double deltaSec);
  bool FireEvents(const std::vector<const AnimationEvent*>& events);
  bool Holds(const Transition& transition) const;
  void TakeTransitions();
  void WarnOnce(const std::string& key, const std::string& line) const;

  AnimatorController controller_;
  std::vector<Transition> transitions_;
  std::vector<Parameter> parameters_;
  int current_ = -1;
  double stateTimeSec_ = 0.0;
  bool startPending_ = false;
  std::uint64_t stateSerial_ = 0;  // changes whenever a state is entered
  mutable std::set<std::string> warned_;
};

}  // namespace deepdrill::platform
