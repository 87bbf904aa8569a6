#pragma once
// AnimationClip: one named motion an Animator state plays. The game has no keyframe
// files; a clip animates whatever it likes through its sampler, a function of clip time,
// and may start a skeleton animation of the same object.

#include <functional>
#include <string>
#include <vector>

#include "platform/AnimationEvent.h"

namespace deepdrill::platform {

class GameObject;

/// A clip: its length, whether it loops, the events it raises and how it moves things.
class AnimationClip {
 public:
  /// Shown in logs and state reports.
  std::string name{};
  /// Length of one pass in seconds; 0 or less: a clip that is over once it starts.
  float lengthSec = 0.0f;
  /// Plays pass after pass; otherwise holds its end.
  bool loop = false;
  /// Operations called on the animator's object when clip time passes their times.
  std::vector<AnimationEvent> events{};
  /// Called every animator update with the animator's object and the clip time (seconds
  /// into the pass, held at lengthSec once a non-looping clip is over); may be empty.
  std::function<void(GameObject& root, float timeSec)> sampler{};
  /// A skeleton animation to play on track 0 of the object's SkeletonAnimation when the
  /// clip starts (looping as the clip does); empty for none.
  std::string skeletonAnimation{};

  /// Time within the pass after playedSec of play since the clip started.
  float ClipTimeSec(double playedSec) const;
  /// How many passes playedSec covers (1 = played once); a clip without length counts as
  /// played through as soon as any time has passed.
  double NormalizedTime(double playedSec) const;
};

}  // namespace deepdrill::platform
