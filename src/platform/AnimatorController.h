#pragma once
// AnimatorController: the state machine an Animator runs, as a plain value that scene
// authoring builds once and hands to every animator that needs it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationClip.h"

namespace deepdrill::platform {

/// The kinds of named parameters a controller reads.
enum class AnimatorParameterType {
  Trigger,  ///< set by a caller, used up by the animator's next update
  Bool,     ///< keeps its value until set again
};

/// A named parameter and its starting value (bools only).
struct AnimatorParameter {
  /// Unique within the controller.
  std::string name{};
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;
};

/// One test of a transition: a trigger is set, or a bool equals value.
struct AnimatorCondition {
  /// Name of the parameter tested, its kind and (bools) the value it must have.
  std::string parameter{};
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool value = true;

  /// Holds while the trigger is set.
  static AnimatorCondition Trigger(std::string name);
  /// Holds while the bool equals value.
  static AnimatorCondition Bool(std::string name, bool value);
};

/// A state: the clip it plays (nullptr: a state that plays nothing) and a speed factor.
struct AnimatorState {
  /// Unique within the controller.
  std::string name{};
  std::shared_ptr<const AnimationClip> clip{};
  float speed = 1.0f;
};

/// A move from one state (or from any state) to another, taken when every condition holds
/// and, with an exit time, once the state's clip has played exitTimePlays times.
struct AnimatorTransition {
  /// The state left; AnimatorController::kAnyState for every state.
  std::string from{};
  /// The state entered.
  std::string to{};
  /// All must hold.
  std::vector<AnimatorCondition> conditions{};
  /// Normalised time (passes of the clip) the state must have reached; nullopt: none.
  std::optional<float> exitTimePlays{};
  /// Lets an any-state transition restart the state it leads to (otherwise skipped there).
  bool canTransitionToSelf = false;
};

/// States, transitions and parameters of one animator. The default state is the one
/// named defaultState, or the first state when that is empty.
class AnimatorController {
 public:
  /// The `from` of a transition that leaves any state.
  static constexpr std::string_view kAnyState = "Any State";

  /// The states, by unique name.
  std::vector<AnimatorState> states{};
  /// The state entered first and on re-enabling; empty: the first state.
  std::string defaultState{};
  /// Checked in order, any-state transitions before those of the current state; the
  /// first that holds is taken, at most one per update.
  std::vector<AnimatorTransition> transitions{};
  /// Parameters no condition names (conditions declare their own).
  std::vector<AnimatorParameter> parameters{};

  /// Adds a state; returns *this for chaining.
  AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  /// Adds a transition from one state to another on conditions.
  AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions);
  /// Adds a transition from any state on conditions.
  AnimatorController& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                            bool canTransitionToSelf = false);
  /// Adds a transition taken once from's clip has played afterPlays times (and the
  /// conditions hold, if any).
  AnimatorController& AddExitTransition(std::string from, std::string to, float afterPlays,
                                        std::vector<AnimatorCondition> conditions = {});

  /// Index of the state with that name, or -1.
  int FindState(std::string_view name) const;
  /// Index of the default state, or -1 without states (or with an unknown defaultState).
  int DefaultStateIndex() const;
  /// The declared parameters followed by those the conditions name, each name once (the
  /// first kind seen wins).
  std::vector<AnimatorParameter> AllParameters() const;
};

}  // namespace deepdrill::platform
