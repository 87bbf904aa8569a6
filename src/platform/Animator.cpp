/*
 * Runs a state machine over animation clips: each Update starts a newly entered state if one is
 * pending, advances its time, then takes at most one transition. EnterState just resets the
 * bookkeeping, while StartState plays the skeleton animation, the first sample and the events at
 * time 0. Samplers and events can call back into this animator, so the steps compare stateSerial_,
 * which changes with each state entry, and stop once the state they began with has been left.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/AnimationEvent.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// Exit times are compared with the same slack as event times, so a state that has played
// exactly once after sixty 1/60 s frames counts as played once.
constexpr double kExitToleranceTimes = 1e-6;

}  // namespace

// [SECTION] Controller and parameters

void Animator::SetController(AnimatorController controller) {
  controller_ = std::move(controller);
  // Names are resolved to state indexes once, here, with -1 as the source for any state. The
  // entries point into controller_.transitions, so they must be rebuilt whenever the controller is
  // replaced.
  transitions_.clear();
  for (const AnimatorTransition& t : controller_.transitions) {
    const bool fromAny = t.from == AnimatorController::kAnyState;
    const int from = fromAny ? -1 : controller_.FindState(t.from);
    const int to = controller_.FindState(t.to);
    if ((!fromAny && from < 0) || to < 0) {
      WarnOnce("transition:" + t.from + ">" + t.to,
               "Animator '" + GetGameObject().Name() + "': transition " + t.from + " -> " + t.to +
                   " names an unknown state; skipped");
      continue;
    }
    transitions_.push_back({from, to, &t});
  }
  parameters_.clear();
  for (const AnimatorParameter& p : controller_.AllParameters()) {
    // Triggers start unset; a default value counts for bools alone.
    parameters_.push_back({p.name, p.type, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }
  EnterDefault();
}

Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) {
  // The cast removes just the const that as_const added; this object is not const.
  return const_cast<Parameter*>(std::as_const(*this).FindParameter(name, type));
}

const Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) const {
  for (const Parameter& p : parameters_) {
    // Name and type must both match, so asking for a trigger under a bool's name finds nothing and
    // warns.
    if (p.name == name && p.type == type) return &p;
  }
  WarnOnce("parameter:" + std::string(name),
           "Animator '" + GetGameObject().Name() + "': no " +
               (type == AnimatorParameterType::Trigger ? "trigger" : "bool") + " parameter '" +
               std::string(name) + "'");
  return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger)) {
    // Stays set until a transition that names it is taken, ResetTrigger clears it or the default
    // state is entered.
    p->value = true;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger)) p->value = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = FindParameter(name, AnimatorParameterType::Trigger);
  return p != nullptr && p->value;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Bool)) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = FindParameter(name, AnimatorParameterType::Bool);
  return p != nullptr && p->value;
}

// [SECTION] States

void Animator::Play(std::string_view stateName) {
  const int index = controller_.FindState(stateName);
  if (index < 0) {
    WarnOnce("state:" + std::string(stateName),
             "Animator '" + GetGameObject().Name() + "': no state '" + std::string(stateName) + "'");
    return;
  }
  EnterState(index);
  // Set after EnterState, which clears it. The clip's first sample and events wait for the next
  // Update, so none of them run inside Play; playing the current state again restarts it.
  startPending_ = true;
}

std::vector<const AnimationClip*> Animator::CurrentClips() const {
  if (current_ < 0 || !controller_.states[current_].clip) return {};
  return {controller_.states[current_].clip.get()};
}

const std::string& Animator::CurrentStateName() const {
  static const std::string kNone;
  return current_ < 0 ? kNone : controller_.states[current_].name;
}

double Animator::NormalizedTime() const {
  if (current_ < 0) return 0.0;
  const auto& clip = controller_.states[current_].clip;
  // A state without a clip is treated as one of no length: 0 before any time has passed, infinity
  // after, so its exit times hold at once.
  return clip ? clip->NormalizedTime(stateTimeSec_) : AnimationClip{}.NormalizedTime(stateTimeSec_);
}

void Animator::EnterDefault() {
  // Triggers left over from before are dropped, while bools keep their values.
  for (Parameter& p : parameters_) {
    if (p.type == AnimatorParameterType::Trigger) p.value = false;
  }
  int index = controller_.DefaultStateIndex();
  if (index < 0 && !controller_.states.empty()) {
    WarnOnce("default", "Animator '" + GetGameObject().Name() + "': no default state '" + controller_.defaultState +
                            "'; the first state is used");
    index = 0;
  }
  if (index < 0) {
    current_ = -1;
    // Counted even with no state to enter, so a start or advance still on the call stack sees that
    // its state is gone.
    ++stateSerial_;
    startPending_ = false;
    return;
  }
  EnterState(index);
  startPending_ = true;
}

void Animator::EnterState(int index) {
  current_ = index;
  stateTimeSec_ = 0.0;
  startPending_ = false;
  // Re-entering the same state counts too, which comparing current_ alone would miss.
  ++stateSerial_;
}

bool Animator::StartState() {
  const std::uint64_t serial = stateSerial_;
  // Held for the whole start: an operation called below may replace the controller.
  const std::shared_ptr<const AnimationClip> clip = controller_.states[current_].clip;
  if (!clip) return true;
  if (!clip->skeletonAnimation.empty()) {
    if (auto* skeleton = GetGameObject().GetComponent<SkeletonAnimation>()) {
      skeleton->SetAnimation(0, clip->skeletonAnimation, clip->loop);
    } else {
      WarnOnce("skeleton", "Animator '" + GetGameObject().Name() + "': clip '" + clip->name +
                               "' plays a skeleton animation but the object has no SkeletonAnimation");
    }
  }
  if (clip->sampler) {
    // Sampled before the events, so their receivers find the object already in its first pose.
    clip->sampler(GetGameObject(), 0.0f);
    if (!IsAlive() || !IsActiveAndEnabled() || serial != stateSerial_) return false;
  }
  std::vector<const AnimationEvent*> events;
  // Meets the events at time 0; Advance then starts just past 0 and does not raise them again. For
  // a clip of no length all event times are clamped to 0, so all its events fall here.
  CollectCrossedEvents(clip->events, clip->lengthSec, clip->loop, kAnimationEnteringSec, 0.0, events);
  return FireEvents(events) && serial == stateSerial_;
}

bool Animator::Advance(double deltaSec) {
  const std::uint64_t serial = stateSerial_;
  // Held because the collected events point into the clip, and an operation may replace the
  // controller.
  const std::shared_ptr<const AnimationClip> clip = controller_.states[current_].clip;
  const double fromSec = stateTimeSec_;
  // Moved on before sampling: a looping 1 s clip going from 0.9 by 0.2 is sampled at 0.1 and meets
  // the events after 0.9, those at the wrap and those up to 0.1. Without a clip the time still
  // grows, for exit times.
  stateTimeSec_ += deltaSec;
  if (!clip) return true;
  if (clip->sampler) {
    clip->sampler(GetGameObject(), clip->ClipTimeSec(stateTimeSec_));
    if (!IsAlive() || !IsActiveAndEnabled() || serial != stateSerial_) return false;
  }
  std::vector<const AnimationEvent*> events;
  CollectCrossedEvents(clip->events, clip->lengthSec, clip->loop, fromSec, stateTimeSec_, events);
  return FireEvents(events) && serial == stateSerial_;
}

bool Animator::FireEvents(const std::vector<const AnimationEvent*>& events) {
  const std::uint64_t serial = stateSerial_;
  for (const AnimationEvent* e : events) {
    GameObject& target = GetGameObject();
    if (SendAnimationEvent(target, e->name) == 0) {
      WarnOnce("event:" + e->name, "Animator '" + target.Name() + "': no component offers the event '" +
                                       e->name + "'");
    }
    // An event that hides the object (or switches the animator off) ends the update as
    // destroying would: what is not running plays no further events or transitions.
    if (!IsAlive() || !target.IsAlive() || !IsActiveAndEnabled() || serial != stateSerial_) return false;
  }
  return true;
}

// [SECTION] Transitions

bool Animator::Holds(const Transition& transition) const {
  const AnimatorTransition& t = *transition.source;
  // Exit times count passes, not seconds: 0.75 on a 2 s clip holds from 1.5 s. Without an exit
  // time the conditions alone decide.
  if (t.exitTimePlays && NormalizedTime() + kExitToleranceTimes < *t.exitTimePlays) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const Parameter* p = nullptr;
    for (const Parameter& candidate : parameters_) {
      if (candidate.name == c.parameter && candidate.type == c.type) p = &candidate;
    }
    // A condition on an unknown parameter keeps the transition from being taken.
    if (p == nullptr) return false;
    if (c.type == AnimatorParameterType::Trigger ? !p->value : p->value != c.value) return false;
  }
  return true;
}

void Animator::TakeTransitions() {
  const Transition* taken = nullptr;
  // Transitions from any state go first, in the controller's order, and the first that holds wins
  // over those of the current state.
  for (const Transition& t : transitions_) {
    if (t.from != -1) continue;
    // Otherwise a bool condition that stays true would restart the current state on each update.
    if (t.to == current_ && !t.source->canTransitionToSelf) continue;
    if (Holds(t)) {
      taken = &t;
      break;
    }
  }
  if (taken == nullptr) {
    for (const Transition& t : transitions_) {
      if (t.from == current_ && Holds(t)) {
        taken = &t;
        break;
      }
    }
  }
  if (taken == nullptr) return;
  // Uses up the triggers of the taken transition alone; others stay set for a later update.
  for (const AnimatorCondition& c : taken->source->conditions) {
    if (c.type != AnimatorParameterType::Trigger) continue;
    for (Parameter& p : parameters_) {
      if (p.name == c.parameter && p.type == c.type) p.value = false;
    }
  }
  EnterState(taken->to);
  // Started within the same update, so the new state's first pose does not wait a frame. The
  // operations called here may rebuild transitions_, so taken must not be read afterwards.
  StartState();
}

// [SECTION] Callbacks

void Animator::OnEnable() {
  // Enabling starts over from the default state instead of resuming where the animator stopped.
  if (!controller_.states.empty()) EnterDefault();
}

void Animator::Update() {
  if (current_ < 0) return;
  // Negative speeds count as 0, so time stands still and does not run backwards.
  const double deltaSec = Time::DeltaTime() * std::max(0.0f, speed) *
                          std::max(0.0f, controller_.states[current_].speed);
  bool goOn = true;
  if (startPending_) {
    // Cleared before the start, so that a Play called from within it can set the flag again for
    // the next update.
    startPending_ = false;
    goOn = StartState();
  }
  if (goOn) goOn = Advance(deltaSec);
  if (goOn) TakeTransitions();
}

void Animator::WarnOnce(const std::string& key, const std::string& line) const {
  // insert reports true the first time a key is seen, so each animator logs a problem once and not
  // every frame.
  if (warned_.insert(key).second) Log::Warning(line);
}

}  // namespace deepdrill::platform
