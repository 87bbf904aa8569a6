#pragma once
// Sequence: a tween made of other tweens and callbacks laid out on a timeline.

#include <functional>
#include <memory>

#include "platform/Tween.h"

namespace deepdrill::platform {

class SequenceCore;

/// A timeline of tweens and callbacks, itself a tween (loops, delay, OnComplete, Kill...).
/// Build it before its first frame: `Tweens::CreateSequence().Append(a).Join(b)`. A tween
/// placed in it is driven by the sequence only; each child spans its delay and rounds, and
/// reads its start values when the timeline reaches it. Once an object any item is bound to
/// is destroyed, the whole sequence dies silently: no item, callback or OnComplete of it runs
/// again. Callbacks writing into a component need SetLink to it when no item is bound there.
class Sequence : public Tween {
 public:
  /// A handle to no sequence; every call on it does nothing.
  Sequence() = default;
  /// Wraps a sequence made by Tweens::CreateSequence.
  explicit Sequence(std::shared_ptr<SequenceCore> core);

  /// Places tween at the current end of the timeline.
  Sequence& Append(const Tween& tween);
  /// Places tween at the start of the item added last, so the two run together.
  Sequence& Join(const Tween& tween);
  /// Places tween at atSec from the timeline's start (the timeline grows to hold it).
  Sequence& Insert(float atSec, const Tween& tween);
  /// Adds intervalSec of nothing at the end.
  Sequence& AppendInterval(float intervalSec);
  /// Calls fn when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> fn);
  /// Calls fn when the timeline reaches atSec.
  Sequence& InsertCallback(float atSec, std::function<void()> fn);
  /// Tween::SetLink, keeping the chain a sequence: `CreateSequence().SetLink(*this).Append(a)`.
  Sequence& SetLink(const Object& owner);

 private:
  SequenceCore* Core() const;
};

}  // namespace deepdrill::platform
