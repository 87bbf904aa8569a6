#pragma once
// What only the tween code sees: the shared state behind every Tween handle and the
// kinds of tween (a value through a getter and setter, a punch, a sequence).
//
// Index
//   [SECTION] TweenCore: timing, rounds, callbacks, lifetime links
//   [SECTION] ValueTweenCore: floats, vectors, colours through a getter and setter
//   [SECTION] PunchTweenCore: a decaying wobble about the start value
//   [SECTION] SequenceCore: a timeline of tweens and callbacks
//
// Time model. A tween's clock runs from 0 to delay + rounds x duration. Driving it means
// moving that clock to a new point (GoTo); the kind then renders each round the move
// touched, as a stretch between two fractions of the round on its own timeline (a yoyo
// round runs that timeline backward). Top-level tweens only move forward; a sequence also
// moves its children backward when it rewinds or plays in yoyo.

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Tween.h"

namespace deepdrill::platform {

// [SECTION] TweenCore

/// State shared by every handle to one tween. Not for game code: use Tween.
class TweenCore {
 public:
  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // Set up before the first frame; the Tween handle's setters write these.
  /// Curve of each round (sequences: of their timeline).
  Ease ease{};
  /// Rounds to play; -1 for ever.
  int loops = 1;
  /// How the next round starts.
  LoopType loopType = LoopType::Restart;
  /// Wait before the first round, seconds.
  double delaySec = 0.0;
  /// Length of one round, seconds.
  double durationSec = 0.0;
  /// Driven by unscaled frame time.
  bool ignoreTimeScale = false;
  /// Identity for the kills by target; not dereferenced.
  const void* target = nullptr;
  /// Lifetimes of the objects the tween writes into; any dead one kills it.
  std::vector<std::shared_ptr<Lifetime>> links;
  /// When the first round starts.
  std::function<void()> onStart;
  /// After every move.
  std::function<void()> onUpdate;
  /// When the last round ends.
  std::function<void()> onComplete;

  // Running state.
  /// False once completed (top level), killed, or its link died.
  bool alive = true;
  /// Held by Pause.
  bool paused = false;
  /// Start values read.
  bool started = false;
  /// Driven by a sequence, never by the engine.
  bool inSequence = false;
  /// Held by an engine.
  bool driven = false;
  /// The clock, delay included, seconds.
  double timeSec = 0.0;

  /// False as soon as any linked object is destroyed (a sequence: one of any item's too).
  virtual bool LinksAlive() const;
  /// True while alive with every linked object alive; otherwise dies silently, firing nothing.
  bool StillBound();
  /// True when the tween is bound to this lifetime.
  bool IsLinkedTo(const Lifetime* lifetime) const;
  /// Rounds counted in a timeline: for ever counts as one inside a sequence.
  int EffectiveLoops() const { return (loops < 0 && inSequence) ? 1 : loops; }
  /// Delay plus every round; infinity when looping for ever.
  double EndSec() const;
  /// Moves the clock to targetSec (clamped to [0, EndSec]) and renders what changed.
  /// Silent moves fire no callbacks (a sequence rewinding its children). With roundEnd,
  /// targetSec is the end of a round and the tween lands exactly on it.
  void GoTo(double targetSec, bool silent, bool roundEnd = false);
  /// Jumps to the end (of the current round when looping for ever) and fires OnComplete.
  void Finish();
  /// Drops callbacks and everything the kind holds on to; the tween stays dead.
  void Release();
  /// Whole rounds played.
  long long CompletedLoops() const;

 protected:
  /// Reads the start values; called once, when the delay ends.
  virtual void Startup() = 0;
  /// Renders round `loop` moving its own timeline from fraction fromFrac to toFrac. With
  /// jump, the round was entered by a jump (a restart): the kind lands on fromFrac without
  /// passing through anything first.
  virtual void RenderRound(long long loop, double fromFrac, double toFrac, bool jump, bool silent) = 0;
  /// Lets the kind drop what it holds (closures, children).
  virtual void ReleaseKind() {}
  /// True when every round passed matters (callbacks on the way), not just the last one.
  virtual bool RendersEveryRound() const { return false; }
  /// Calls fn through a copy, so it may replace itself or kill its tween safely.
  static void Fire(const std::function<void()>& fn);

 private:
  struct Spot {
    long long loop = 0;
    double frac = 0.0;
  };
  void RenderMove(double toPlaySec, bool toRoundEnd, bool silent);
  Spot Locate(double playSec, bool atRoundEnd) const;
  double TimelineFrac(long long loop, double frac) const;

  Spot spot_;              // where the last render left the tween
  bool rendered_ = false;  // rendered at least once
};

// [SECTION] ValueTweenCore

/// Moves a value from what getter returns at the start to endValue, writing through setter.
template <class T>
class ValueTweenCore final : public TweenCore {
 public:
  ValueTweenCore(std::function<T()> getter, std::function<void(T)> setter, T endValue, double durSec)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {
    durationSec = durSec;
  }

 protected:
  void Startup() override { start_ = getter_(); }
  void RenderRound(long long loop, double, double toFrac, bool, bool) override {
    const float e = Ease::Evaluate(ease, static_cast<float>(toFrac));
    // This form lands exactly on both ends, unlike start + change * e.
    T value = start_ * (1.0f - e) + end_ * e;
    if (loopType == LoopType::Incremental && loop > 0) value = value + (end_ - start_) * static_cast<float>(loop);
    if constexpr (std::is_same_v<T, Color>) {
      value = {Mathf::Clamp01(value.r), Mathf::Clamp01(value.g), Mathf::Clamp01(value.b), Mathf::Clamp01(value.a)};
    }
    setter_(value);
  }
  void ReleaseKind() override {
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_{};
};

// [SECTION] PunchTweenCore

/// Offset, as a fraction of the punch, at eased progress e: `vibrato` half swings, the
/// ones against the punch shrunk by elasticity, dying away linearly to exactly 0 at e = 1.
float PunchOffset(float e, int vibrato, float elasticity);

/// Wobbles a vector about its start value by punch and comes back exactly to it.
class PunchTweenCore final : public TweenCore {
 public:
  PunchTweenCore(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                 double durSec, int vibrato, float elasticity)
      : getter_(std::move(getter)), setter_(std::move(setter)), punch_(punch), vibrato_(vibrato),
        elasticity_(elasticity) {
    durationSec = durSec;
  }

 protected:
  void Startup() override { start_ = getter_(); }
  void RenderRound(long long, double, double toFrac, bool, bool) override {
    const float e = Ease::Evaluate(ease, static_cast<float>(toFrac));
    setter_(start_ + punch_ * PunchOffset(e, vibrato_, elasticity_));
  }
  void ReleaseKind() override {
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  Vector3 punch_;
  Vector3 start_{};
  int vibrato_;
  float elasticity_;
};

// [SECTION] SequenceCore

/// A timeline: tweens placed at times (each spanning its delay and rounds) and callbacks.
class SequenceCore final : public TweenCore {
 public:
  /// An empty timeline; its own curve is Linear unless set.
  SequenceCore() { ease = Ease::Linear; }

  /// Places child at atSec; false (and nothing placed) for a child that cannot join.
  bool InsertTween(double atSec, const std::shared_ptr<TweenCore>& child);
  /// Places a callback at atSec.
  void InsertCallback(double atSec, std::function<void()> fn);
  /// Adds intervalSec of nothing at the end.
  void AppendInterval(double intervalSec);
  /// Start of the item added last (Join places its tween there).
  double LastStartSec() const { return lastStartSec_; }
  /// Kills children with this target (or linked to lifetime); returns how many.
  int KillChildren(const void* targetA, const void* targetB, const Lifetime* lifetime);
  /// Its own links and those of every item, killed items included: a later callback may
  /// touch what an item wrote into, so the timeline dies with any of them.
  bool LinksAlive() const override;

 protected:
  void Startup() override {}
  void RenderRound(long long loop, double fromFrac, double toFrac, bool jump, bool silent) override;
  void ReleaseKind() override;
  bool RendersEveryRound() const override { return true; }

 private:
  struct Item {
    double startSec = 0.0;
    double endSec = 0.0;  // start + the child's whole span; equal to start for a callback
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };
  bool AcceptsItems() const;
  void ExtendTo(double endSec) { durationSec = std::max(durationSec, endSec); }
  double TimelineSec(double frac) const;
  void DriveChild(const Item& item, double atSec, bool silent);
  void JumpTo(double atSec);

  std::vector<Item> items_;  // by start time; equal starts keep the order they were added
  double lastStartSec_ = 0.0;
  // The timeline arrived where it stands without firing what lies there (its creation, a
  // jump, a silent rewind by its parent): the next move fires callbacks at its start too.
  bool arrivedSilently_ = true;
};

}  // namespace deepdrill::platform
