/*
 * Builds a controller by appending to plain lists and answers lookups by scanning them from the
 * front. The Add calls return the same object, so a whole machine can be written as one chained
 * expression, and list order follows call order. Transitions keep state names as text and nothing
 * checks them here, so one may be added before the states it names.
 */
#include "platform/AnimatorController.h"

#include <utility>

namespace deepdrill::platform {

AnimatorCondition AnimatorCondition::Trigger(std::string name) {
  return {std::move(name), AnimatorParameterType::Trigger, true};
}

AnimatorCondition AnimatorCondition::Bool(std::string name, bool value) {
  return {std::move(name), AnimatorParameterType::Bool, value};
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), std::nullopt, false});
  return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(std::string to,
                                                              std::vector<AnimatorCondition> conditions,
                                                              bool canTransitionToSelf) {
  transitions.push_back(
      {std::string(kAnyState), std::move(to), std::move(conditions), std::nullopt, canTransitionToSelf});
  return *this;
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float afterPlays,
                                                          std::vector<AnimatorCondition> conditions) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), afterPlays, false});
  return *this;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    // The match is exact, case included; with duplicate names the earliest state wins.
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  return defaultState.empty() ? 0 : FindState(defaultState);
}

std::vector<AnimatorParameter> AnimatorController::AllParameters() const {
  std::vector<AnimatorParameter> all;
  auto add = [&all](const AnimatorParameter& p) {
    for (const AnimatorParameter& known : all) {
      // The kind is not compared: a Bool "Open" followed by a Trigger "Open" leaves just the Bool
      // in the list.
      if (known.name == p.name) return;
    }
    all.push_back(p);
  };
  // Declared parameters go first so that their defaultBool survives: "Open" declared true stays
  // true even if a condition tests it, while one known only from a condition starts false.
  for (const AnimatorParameter& p : parameters) add(p);
  for (const AnimatorTransition& t : transitions) {
    for (const AnimatorCondition& c : t.conditions) add({c.parameter, c.type, false});
  }
  return all;
}

}  // namespace deepdrill::platform
