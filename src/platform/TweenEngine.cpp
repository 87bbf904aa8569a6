/*
 * Keeps a list of tween cores and moves the clock of each live, unpaused one by scaled or unscaled
 * frame time. Add appends a core; kills mark it dead or finish it, and Compact erases it once
 * Update's loop is over, so indices hold while callbacks run. A core that joins a sequence stays
 * listed until then, which is why the loops test inSequence.
 */
#include "platform/TweenEngine.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TweenInternal.h"

namespace deepdrill::platform {

namespace {

// Kills one top-level tween if it matches, and its matching children if it is a sequence.
int KillMatching(TweenCore& core, const void* targetA, const void* targetB, const Lifetime* lifetime,
                 bool complete) {
  int killed = 0;
  // Children are matched first, whether or not the sequence itself matches. KillChildren gets no
  // complete flag, so a matching child just stops.
  if (auto* seq = dynamic_cast<SequenceCore*>(&core)) killed += seq->KillChildren(targetA, targetB, lifetime);
  // KillTarget passes a null targetB, so without the null test every tween with no target would
  // match.
  const bool hit = (core.target != nullptr && (core.target == targetA || core.target == targetB)) ||
                   (lifetime != nullptr && core.IsLinkedTo(lifetime));
  if (!hit || !core.alive) return killed;
  if (complete) {
    core.Finish();
  } else {
    core.alive = false;
  }
  return killed + 1;
}

}  // namespace

TweenEngine::TweenEngine() = default;

TweenEngine::~TweenEngine() {
  // Handles may outlive the engine and keep a core in memory; Release still frees its closures.
  for (const auto& core : tweens_) core->Release();
}

void TweenEngine::Update(float dtSec) { Update(dtSec, dtSec); }

void TweenEngine::Update(float scaledDtSec, float unscaledDtSec) {
  // A callback asking for another step mid-step would move tweens twice in one frame.
  if (updating_) return;
  updating_ = true;
  const double scaled = std::max(static_cast<double>(scaledDtSec), 0.0);
  const double unscaled = std::max(static_cast<double>(unscaledDtSec), 0.0);
  // Tweens added by callbacks land past `count` and first move next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Our own reference keeps the tween whole while its callbacks run.
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (!core->alive || core->inSequence || core->paused) continue;
    core->GoTo(core->timeSec + (core->ignoreTimeScale ? unscaled : scaled), false);
  }
  updating_ = false;
  Compact();
}

Tween TweenEngine::Add(std::shared_ptr<TweenCore> core) {
  // Listing a core twice would advance it twice per frame.
  if (!core || core->driven || core->inSequence) return Tween(std::move(core));
  core->driven = true;
  tweens_.push_back(core);
  return Tween(std::move(core));
}

void TweenEngine::KillAll(bool complete) {
  // Finish may fire callbacks that start tweens; those land past count and survive this call.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (!core->alive || core->inSequence) continue;
    if (complete) {
      core->Finish();
    } else {
      core->alive = false;
    }
  }
}

int TweenEngine::KillTarget(const void* target, bool complete) {
  if (target == nullptr) return 0;
  int killed = 0;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (!core->inSequence) killed += KillMatching(*core, target, nullptr, nullptr, complete);
  }
  return killed;
}

int TweenEngine::KillTweensOf(const Transform& transform, bool complete) { return KillTarget(&transform, complete); }

int TweenEngine::KillTweensOf(const GameObject& gameObject, bool complete) {
  int killed = 0;
  const Lifetime* lifetime = gameObject.LifetimeToken().get();
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (!core->inSequence) {
      // One that matches by both target and link, as transform tweens do, counts once.
      killed += KillMatching(*core, &gameObject, &gameObject.GetTransform(), lifetime, complete);
    }
  }
  return killed;
}

int TweenEngine::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) {
    return core->alive && !core->inSequence;
  }));
}

void TweenEngine::Compact() {
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& core) {
    // Tested before alive and without Release, because the sequence still needs the child's
    // closures.
    if (core->inSequence) return true;  // its sequence holds it now
    if (core->alive) return false;
    core->Release();
    return true;
  });
}

}  // namespace deepdrill::platform
