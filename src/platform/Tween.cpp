/*
 * Moves a tween's clock and turns each move into rendered rounds. GoTo clamps the new time, starts
 * the tween once the delay is over and hands over to RenderMove, which uses Locate to turn time
 * into a round and a fraction and calls the kind's RenderRound. Callbacks and setters may kill the
 * tween or destroy what it is linked to, so alive or StillBound is checked before going on. The
 * Tween handle's methods reach into the shared core, and on an empty handle they do nothing.
 */
#include "platform/Tween.h"

#include <cmath>
#include <limits>

#include "platform/TweenInternal.h"

namespace deepdrill::platform {

// [SECTION] TweenCore

bool TweenCore::LinksAlive() const {
  return std::all_of(links.begin(), links.end(), [](const auto& link) { return link->alive; });
}

bool TweenCore::StillBound() {
  if (!alive) return false;
  if (LinksAlive()) return true;
  alive = false;
  return false;
}

bool TweenCore::IsLinkedTo(const Lifetime* lifetime) const {
  return std::any_of(links.begin(), links.end(), [&](const auto& link) { return link.get() == lifetime; });
}

double TweenCore::EndSec() const {
  const int rounds = EffectiveLoops();
  if (rounds < 0) return std::numeric_limits<double>::infinity();
  return delaySec + std::max(durationSec, 0.0) * rounds;
}

long long TweenCore::CompletedLoops() const {
  if (!started) return 0;
  const int rounds = EffectiveLoops();
  // Tested before the division, so rounding there cannot lose the last round.
  if (timeSec >= EndSec()) return rounds;
  if (durationSec <= 0.0) return 0;
  return static_cast<long long>(std::floor((timeSec - delaySec) / durationSec));
}

void TweenCore::Fire(const std::function<void()>& fn) {
  if (!fn) return;
  // A copy, so the callback may replace itself (or its tween's other callbacks) safely.
  const std::function<void()> call = fn;
  call();
}

void TweenCore::GoTo(double targetSec, bool silent, bool roundEnd) {
  // Its object is gone: die before touching it, and tell nobody.
  if (!StillBound()) return;
  const double endSec = EndSec();
  targetSec = std::clamp(targetSec, 0.0, endSec);
  const double fromSec = timeSec;
  // Without rendered_, a tween with no delay and no length, whose clock starts at its end, would
  // neither render nor complete.
  const bool wasAtEnd = rendered_ && fromSec >= endSec;
  if (rendered_ && targetSec == fromSec) return;
  timeSec = targetSec;

  if (targetSec < delaySec) {
    // Inside the delay there is nothing to show, unless a rewind came back past the start.
    if (rendered_) RenderMove(0.0, false, true);
    return;
  }
  if (!started) {
    started = true;
    Startup();
    if (!silent) Fire(onStart);
    // Any callback may destroy what the tween is bound to: check again after each.
    if (!StillBound()) return;
  }
  const bool atEnd = targetSec >= endSec;
  RenderMove(targetSec - delaySec, roundEnd || atEnd, silent);
  if (!StillBound()) return;
  if (!silent) Fire(onUpdate);
  if (!StillBound()) return;
  if (atEnd && !wasAtEnd) {
    // A sequence may rewind its children, so only a tween of its own ends for good.
    if (!inSequence) alive = false;
    if (!silent) Fire(onComplete);
  }
}

void TweenCore::Finish() {
  if (!alive || inSequence) return;
  if (EffectiveLoops() >= 0) {
    GoTo(EndSec(), false);
    return;
  }
  // Looping for ever: the end is the end of the round under way.
  const double roundSec = std::max(durationSec, 0.0);
  // With a delay of 1 and rounds of 2 s, a clock at 4 has 1 round done and goes to 1 + 2 * 2 = 5.
  const double roundEndSec = delaySec + static_cast<double>(CompletedLoops() + 1) * roundSec;
  GoTo(roundEndSec, false, true);
  if (!alive) return;
  // GoTo never sees an endless tween at its end, so completion is done here; alive is cleared
  // first, so a Complete call from the callback does nothing.
  alive = false;
  Fire(onComplete);
}

void TweenCore::Release() {
  alive = false;
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  ReleaseKind();
}

TweenCore::Spot TweenCore::Locate(double playSec, bool atRoundEnd) const {
  const int rounds = EffectiveLoops();
  Spot spot;
  if (durationSec <= 0.0) {
    // Rounds of no length are all over at once.
    return {rounds < 0 ? 0 : rounds - 1, 1.0};
  }
  const double q = playSec / durationSec;
  if (atRoundEnd) {
    // Rounding to nearest absorbs error in the division: 1.9999999 and 2.0000001 both give the end
    // of round 1, counted from 0.
    spot = {std::max(std::llround(q) - 1, 0LL), 1.0};
  } else {
    spot.loop = static_cast<long long>(std::floor(q));
    spot.frac = std::clamp(q - static_cast<double>(spot.loop), 0.0, 1.0);
  }
  // 3 rounds cover loops 0 to 2, so q = 3 lands on the end of loop 2, not the start of loop 3.
  if (rounds >= 0 && spot.loop >= rounds) spot = {rounds - 1, 1.0};
  return spot;
}

double TweenCore::TimelineFrac(long long loop, double frac) const {
  return (loopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0 - frac : frac;
}

void TweenCore::RenderMove(double toPlaySec, bool toRoundEnd, bool silent) {
  const Spot from = spot_;
  const Spot to = Locate(toPlaySec, toRoundEnd);
  const bool first = !rendered_;
  rendered_ = true;
  const bool restarts = loopType != LoopType::Yoyo;
  const bool forward = to.loop > from.loop || (to.loop == from.loop && to.frac >= from.frac);
  // Only a kind with events on the way needs the rounds in between.
  const bool everyRound = RendersEveryRound();
  if (forward) {
    // From loop 0 at 0.5 to loop 2 at 0.25 this renders 0.5 to 1, 0 to 1 and 0 to 0.25; without
    // everyRound only the last.
    for (long long i = everyRound ? from.loop : to.loop; i <= to.loop; ++i) {
      const bool entered = i > from.loop;
      const double fa = entered ? 0.0 : from.frac;
      const double fb = i == to.loop ? to.frac : 1.0;
      // The first render counts as a jump, so the start is written even when the fraction has not
      // changed. A yoyo round begins where the last one ended, so entering it is no jump.
      const bool jump = (first && i == from.loop) || (entered && restarts);
      if (!jump && fa == fb) continue;
      // Stored before the call, so an early return leaves spot_ at the stretch just rendered.
      spot_ = {i, fb};
      RenderRound(i, TimelineFrac(i, fa), TimelineFrac(i, fb), jump, silent);
      if (!alive) return;
    }
  } else {
    // The same path backward: 0.25 to 0, 1 to 0, then 1 to 0.5.
    for (long long i = everyRound ? from.loop : to.loop; i >= to.loop; --i) {
      const bool entered = i < from.loop;
      const double fa = entered ? 1.0 : from.frac;
      const double fb = i == to.loop ? to.frac : 0.0;
      const bool jump = entered && restarts;
      if (!jump && fa == fb) continue;
      spot_ = {i, fb};
      RenderRound(i, TimelineFrac(i, fa), TimelineFrac(i, fb), jump, silent);
      if (!alive) return;
    }
  }
  // A stretch skipped above did not update spot_, as when a yoyo stops exactly where a round
  // begins.
  spot_ = to;
}

// [SECTION] PunchTweenCore

float PunchOffset(float e, int vibrato, float elasticity) {
  const float halfSwings = static_cast<float>(std::max(vibrato, 1));
  // With vibrato 2 and elasticity 0.5, e = 0.25 gives a wave of 1 and an offset of 0.75; e = 0.75
  // gives a wave of -1 and an offset of -0.5 * 0.25 = -0.125.
  const float wave = std::sin(Mathf::kPi * halfSwings * e);
  const float swing = wave >= 0.0f ? wave : wave * Mathf::Clamp01(elasticity);
  // The linear fade makes the offset exactly 0 at the end, whatever the sine's rounding.
  return swing * (1.0f - e);
}

// [SECTION] Tween handle

Tween& Tween::SetEase(Ease ease) {
  if (core_ && core_->alive) core_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType loopType) {
  if (core_ && core_->alive) {
    core_->loops = count < 0 ? -1 : std::max(count, 1);
    core_->loopType = loopType;
  }
  return *this;
}

Tween& Tween::SetDelay(float delaySec) {
  // Once started, the delay is part of how the clock maps to rounds, so changing it would shift
  // them.
  if (core_ && core_->alive && !core_->started) core_->delaySec = std::max(static_cast<double>(delaySec), 0.0);
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (core_ && core_->alive) core_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}

Tween& Tween::SetLink(const Object& owner) {
  if (core_ && core_->alive) core_->links.push_back(owner.LifetimeToken());
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (core_ && core_->alive) core_->target = target;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_ && core_->alive) core_->onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_ && core_->alive) core_->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_ && core_->alive) core_->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (!core_) return;
  if (complete && !core_->inSequence) {
    core_->Finish();
    return;
  }
  core_->alive = false;
}

void Tween::Complete() {
  if (core_) core_->Finish();
}

void Tween::Pause() {
  if (core_ && !core_->inSequence) core_->paused = true;
}

void Tween::Play() {
  if (core_) core_->paused = false;
}

bool Tween::IsActive() const { return core_ && core_->alive; }

bool Tween::IsPlaying() const { return core_ && core_->alive && !core_->paused; }

float Tween::Elapsed() const {
  return core_ ? static_cast<float>(std::max(core_->timeSec - core_->delaySec, 0.0)) : 0.0f;
}

float Tween::Duration() const { return core_ ? static_cast<float>(core_->durationSec) : 0.0f; }

int Tween::CompletedLoops() const {
  if (!core_) return 0;
  const long long loops = core_->CompletedLoops();
  // Capped because an endless tween can count past what an int holds.
  return static_cast<int>(std::min<long long>(loops, std::numeric_limits<int>::max()));
}

}  // namespace deepdrill::platform
