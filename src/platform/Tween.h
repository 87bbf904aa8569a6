#pragma once
// Tween: the handle game code holds to one running tween or sequence. Copies share the
// tween; a handle to a finished or killed tween stays safe to use and simply does nothing.
// Including this header also brings in the engine that drives tweens (TweenEngine), the
// creators (namespace Tweens) and sequences (Sequence).

#include <functional>
#include <memory>

#include "platform/Ease.h"

namespace deepdrill::platform {

class Object;
class TweenCore;

/// How a looping tween starts its next round.
enum class LoopType {
  /// Jumps back to the start value and plays again.
  Restart,
  /// Plays forward, then backward, and so on.
  Yoyo,
  /// Plays again from where the last round ended, adding the change each round.
  Incremental,
};

/// A handle to one tween or sequence, or none. Setters return the handle for chaining:
/// `Tweens::MoveTo(tf, p, 0.5f).SetEase(Ease::OutQuint).OnComplete(fn)`. Configure a tween
/// before its first frame and before adding it to a sequence.
class Tween {
 public:
  /// A handle to no tween; every call on it does nothing.
  Tween() = default;
  /// Wraps a tween made by a creator; used by the creators and the engine.
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  /// The curve shaping each round's progress (default OutQuad; sequences: Linear).
  Tween& SetEase(Ease ease);
  /// Plays count rounds (-1: for ever; 0 counts as 1) of the given kind. Inside a sequence
  /// a tween looping for ever plays one round.
  Tween& SetLoops(int count, LoopType loopType = LoopType::Restart);
  /// Waits delaySec before the first round; start values are read when the wait ends.
  Tween& SetDelay(float delaySec);
  /// True: advances by unscaled (real) frame time, so it runs while the game is slowed or paused.
  Tween& SetUpdate(bool ignoreTimeScale);
  /// Binds the tween to owner (an object or a component): once owner is destroyed the tween
  /// dies silently (no OnComplete) before writing again. Tweens of a transform are bound to
  /// its object already; a sequence is bound to whatever its items are bound to as well.
  Tween& SetLink(const Object& owner);
  /// Identity used by KillTweensOf / Tweens::KillTarget (the creators set the transform).
  Tween& SetTarget(const void* target);
  /// Called when the first round starts, after the delay, once the start values are read.
  Tween& OnStart(std::function<void()> fn);
  /// Called after every step that moved the tween.
  Tween& OnUpdate(std::function<void()> fn);
  /// Called once when the last round ends (or on Complete / Kill(true)); not when killed
  /// or when its linked object is destroyed.
  Tween& OnComplete(std::function<void()> fn);

  /// Stops the tween where it is; with complete, first jumps to the end and fires OnComplete.
  /// Inside a sequence it only stops writing (the sequence goes on).
  void Kill(bool complete = false);
  /// Jumps to the end (the end of the current round when looping for ever), fires OnComplete.
  /// Does nothing on a tween inside a sequence.
  void Complete();
  /// Holds the tween where it is until Play. Does nothing inside a sequence.
  void Pause();
  /// Resumes a paused tween.
  void Play();

  /// True until the tween completes, is killed or its linked object is destroyed.
  bool IsActive() const;
  /// Active and not paused (the delay counts as playing).
  bool IsPlaying() const;
  /// Seconds played after the delay, all rounds together.
  float Elapsed() const;
  /// Length of one round in seconds (a sequence: its timeline).
  float Duration() const;
  /// Number of whole rounds played so far.
  int CompletedLoops() const;

  /// True when the two handles refer to the same tween.
  bool operator==(const Tween& other) const { return core_ == other.core_; }
  /// True when the handle refers to a tween, live or not.
  bool HasTween() const { return core_ != nullptr; }

 protected:
  friend class Sequence;
  friend class TweenEngine;
  std::shared_ptr<TweenCore> core_;
};

}  // namespace deepdrill::platform

#include "platform/Sequence.h"
#include "platform/TweenEngine.h"
#include "platform/Tweens.h"
