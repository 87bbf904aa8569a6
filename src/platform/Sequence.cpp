/*
 * Plays tweens and callbacks on one shared timeline. The Sequence handle forwards its building
 * calls to SequenceCore, which keeps the items sorted by start time and takes no more once it has
 * started or joined another sequence. RenderRound then turns a step between two fractions of a
 * round into timeline seconds, drives the children to the new time and fires the callbacks passed
 * on the way, forwards or backwards. StillBound is asked again after each item, since a callback
 * can end the sequence's right to go on.
 */
#include "platform/Sequence.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/TweenInternal.h"

namespace deepdrill::platform {

// [SECTION] SequenceCore

bool SequenceCore::AcceptsItems() const {
  // A dead sequence refuses quietly; the other refusals log a warning.
  if (!alive) return false;
  if (started || inSequence) {
    Log::Warning("Tween: a sequence already playing or inside another one takes no more items");
    return false;
  }
  return true;
}

bool SequenceCore::InsertTween(double atSec, const std::shared_ptr<TweenCore>& child) {
  if (!child || !child->alive || !AcceptsItems()) return false;
  // A sequence is itself a tween, so it can be nested, but not in itself. A child belongs to one
  // timeline at most, or two would drive it.
  if (child.get() == this || child->inSequence || child->started) {
    Log::Warning("Tween: a tween already playing or already in a sequence cannot join one");
    return false;
  }
  child->inSequence = true;
  child->paused = false;
  atSec = std::max(atSec, 0.0);
  Item item;
  item.startSec = atSec;
  item.endSec = atSec + child->EndSec();
  item.tween = child;
  // upper_bound puts a new item behind those with the same start, so ties play in the order they
  // were added: with starts 0, 1, 1, another 1 goes last.
  const auto at = std::upper_bound(items_.begin(), items_.end(), atSec,
                                   [](double sec, const Item& other) { return sec < other.startSec; });
  items_.insert(at, std::move(item));
  ExtendTo(atSec + child->EndSec());
  lastStartSec_ = atSec;
  return true;
}

void SequenceCore::InsertCallback(double atSec, std::function<void()> fn) {
  if (!AcceptsItems()) return;
  atSec = std::max(atSec, 0.0);
  Item item;
  item.startSec = atSec;
  // A callback takes no time, so its start and end are the same.
  item.endSec = atSec;
  item.callback = std::move(fn);
  const auto at = std::upper_bound(items_.begin(), items_.end(), atSec,
                                   [](double sec, const Item& other) { return sec < other.startSec; });
  items_.insert(at, std::move(item));
  ExtendTo(atSec);
  lastStartSec_ = atSec;
}

void SequenceCore::AppendInterval(double intervalSec) {
  if (!AcceptsItems()) return;
  // An interval adds no item, only length. A Join after it starts where the interval began: with a
  // duration of 2, an interval of 3 sets the last start to 2.
  lastStartSec_ = durationSec;
  ExtendTo(durationSec + std::max(intervalSec, 0.0));
}

int SequenceCore::KillChildren(const void* targetA, const void* targetB, const Lifetime* lifetime) {
  int killed = 0;
  for (const Item& item : items_) {
    if (!item.tween) continue;
    TweenCore& child = *item.tween;
    // Nested sequences are searched first, even dead ones, so their children are counted as well
    // as the nested sequence itself.
    if (auto* nested = dynamic_cast<SequenceCore*>(&child)) killed += nested->KillChildren(targetA, targetB, lifetime);
    if (!child.alive) continue;
    // A child without a target is not hit by a null targetA or targetB.
    const bool hit = (child.target != nullptr && (child.target == targetA || child.target == targetB)) ||
                     (lifetime != nullptr && child.IsLinkedTo(lifetime));
    if (!hit) continue;
    // The child is only marked dead and its item stays, so a RenderRound in progress keeps valid
    // indices.
    child.alive = false;
    ++killed;
  }
  return killed;
}

bool SequenceCore::LinksAlive() const {
  if (!TweenCore::LinksAlive()) return false;
  return std::all_of(items_.begin(), items_.end(),
                     [](const Item& item) { return !item.tween || item.tween->LinksAlive(); });
}

double SequenceCore::TimelineSec(double frac) const {
  const double shaped = Ease::Evaluate(ease, static_cast<float>(frac));
  // Some eases overshoot; the clamp keeps the time on the timeline. With a duration of 4, a shaped
  // value of 1.1 gives 4 and 0.25 gives 1.
  return durationSec * std::clamp(shaped, 0.0, 1.0);
}

// For an item from 2 to 5, a time of 3.5 gives local 1.5, and a time of 1 gives 0, which takes a
// child back to its start when playing backwards.
void SequenceCore::DriveChild(const Item& item, double atSec, bool silent) {
  // Past the child's end, hand it its exact end so it lands on its end values.
  const double local = atSec >= item.endSec ? item.tween->EndSec() : std::max(atSec - item.startSec, 0.0);
  item.tween->GoTo(local, silent);
}

void SequenceCore::JumpTo(double atSec) {
  // Children the timeline has not reached at atSec go back to their start, latest first so
  // that on a shared value the earliest start wins; then the reached ones take their place.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->tween || it->startSec <= atSec) continue;
    // Children that have neither started nor moved have nothing to undo and are left alone.
    if (it->tween->started || it->tween->timeSec > 0.0) it->tween->GoTo(0.0, true);
  }
  for (const Item& item : items_) {
    if (!item.tween || item.startSec > atSec) continue;
    if (item.tween->started || item.tween->timeSec > 0.0) DriveChild(item, atSec, true);
  }
}

void SequenceCore::RenderRound(long long, double fromFrac, double toFrac, bool jump, bool silent) {
  const double a = TimelineSec(fromFrac);
  const double b = TimelineSec(toFrac);
  if (jump) JumpTo(a);
  if (!StillBound()) return;
  // Read before the flag is overwritten: after a silent arrival at a, a callback lying exactly
  // there has not fired yet, so the next audible step makes up for it.
  const bool fireAtStart = jump || arrivedSilently_;
  arrivedSilently_ = silent;
  // Items are never added once the sequence plays, so indices stay valid through callbacks.
  if (b >= a) {
    // Forward steps cover callbacks after a up to and including b. Steps 0 to 1 and 1 to 2 thus
    // fire a callback at 1 once, in the first step.
    for (std::size_t k = 0; k < items_.size(); ++k) {
      const Item& item = items_[k];
      if (item.tween) {
        if (b >= item.startSec) DriveChild(item, b, silent);
      } else if (!silent && ((a < item.startSec && item.startSec <= b) || (fireAtStart && item.startSec == a))) {
        Fire(item.callback);
      }
      // A child's callback or ours may have destroyed what a later item touches.
      if (!StillBound()) return;
    }
  } else {
    // Backwards the items run latest first and the range mirrors, from b inclusive to a exclusive.
    // Testing k before the decrement lets the unsigned index stop at 0.
    for (std::size_t k = items_.size(); k-- > 0;) {
      const Item& item = items_[k];
      if (item.tween) {
        // Unlike the forward pass, this skips children that have never run.
        if (item.tween->started || item.tween->timeSec > 0.0) DriveChild(item, b, silent);
      } else if (!silent && ((b <= item.startSec && item.startSec < a) || (fireAtStart && item.startSec == a))) {
        Fire(item.callback);
      }
      if (!StillBound()) return;
    }
  }
}

void SequenceCore::ReleaseKind() {
  for (Item& item : items_) {
    // Children are released before the list lets go of them; clearing it also destroys the stored
    // callbacks and what they captured.
    if (item.tween) item.tween->Release();
  }
  items_.clear();
}

// [SECTION] Sequence handle

Sequence::Sequence(std::shared_ptr<SequenceCore> core) : Tween(std::move(core)) {}

// The cast relies on core_ holding a SequenceCore, as the constructor ensures. A null core stays
// null, and the building calls then do nothing but still return the handle for chaining.
SequenceCore* Sequence::Core() const { return static_cast<SequenceCore*>(core_.get()); }

Sequence& Sequence::Append(const Tween& tween) {
  // Starts at the current end of the whole timeline, not at the end of the item added last.
  if (SequenceCore* seq = Core()) seq->InsertTween(seq->durationSec, tween.core_);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (SequenceCore* seq = Core()) seq->InsertTween(seq->LastStartSec(), tween.core_);
  return *this;
}

Sequence& Sequence::Insert(float atSec, const Tween& tween) {
  if (SequenceCore* seq = Core()) seq->InsertTween(atSec, tween.core_);
  return *this;
}

Sequence& Sequence::AppendInterval(float intervalSec) {
  if (SequenceCore* seq = Core()) seq->AppendInterval(intervalSec);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (SequenceCore* seq = Core()) seq->InsertCallback(seq->durationSec, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSec, std::function<void()> fn) {
  if (SequenceCore* seq = Core()) seq->InsertCallback(atSec, std::move(fn));
  return *this;
}

Sequence& Sequence::SetLink(const Object& owner) {
  // Repeated here so that a chain keeps the Sequence type and can go on adding items.
  Tween::SetLink(owner);
  return *this;
}

}  // namespace deepdrill::platform
