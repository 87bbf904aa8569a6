#pragma once
// TweenEngine: owns every running tween and advances them once per frame (step 5 of the
// frame, after the updates and the scheduled calls). The Engine owns exactly one.

#include <cstddef>
#include <memory>
#include <vector>

namespace deepdrill::platform {

class GameObject;
class Transform;
class Tween;
class TweenCore;

/// Owns and advances every running tween; the engine drives it once per frame.
class TweenEngine {
 public:
  /// Creates an engine with no tweens.
  TweenEngine();
  /// Drops every tween without firing callbacks.
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  /// Advances all tweens by dtSec of game time (scaled and unscaled alike).
  void Update(float dtSec);
  /// Advances tweens by scaledDtSec, those set to ignore the time scale by unscaledDtSec.
  /// Callbacks may create, kill or complete tweens; tweens created here first move next frame.
  void Update(float scaledDtSec, float unscaledDtSec);

  /// Starts driving a tween made by a creator and returns its handle; it first moves at the
  /// next Update. A tween already driven or inside a sequence is returned unchanged.
  Tween Add(std::shared_ptr<TweenCore> core);

  /// Kills every tween; with complete, each first jumps to its end and fires OnComplete.
  void KillAll(bool complete = false);
  /// Kills the tweens whose target is target (in sequences too); returns how many.
  int KillTarget(const void* target, bool complete = false);
  /// Kills the tweens of the transform; returns how many.
  int KillTweensOf(const Transform& transform, bool complete = false);
  /// Kills the tweens of the object, of its transform, and those linked to it; returns how many.
  int KillTweensOf(const GameObject& gameObject, bool complete = false);

  /// Tweens driven directly (sequences count as one), live ones only.
  int ActiveCount() const;

 private:
  void Compact();

  std::vector<std::shared_ptr<TweenCore>> tweens_;
  bool updating_ = false;
};

}  // namespace deepdrill::platform
