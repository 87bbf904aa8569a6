#include "ui/PunchScale.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/Time.h"
#include "platform/Tween.h"

namespace deepdrill {

namespace {

constexpr std::string_view kRepeatInvoke = "Effect";

}  // namespace

void PunchScale::Start() {
  started_ = true;
  if (IsRepeat) {
    firstPunchSec_ = platform::Time::TimeSec() + startDelay;
    ScheduleRepeats();
  } else {
    Effect();
  }
}

void PunchScale::OnEnable() {
  // The beat lives as long as the object: punches missed while it was hidden are not made
  // up, and the next one comes when it would have come anyway.
  if (started_ && IsRepeat && !IsInvoking(kRepeatInvoke)) ScheduleRepeats();
}

void PunchScale::ScheduleRepeats() {
  const double nowSec = platform::Time::TimeSec();
  double nextSec = firstPunchSec_;
  if (nextSec < nowSec && RepeatWaitTime > 0) {
    nextSec += std::ceil((nowSec - nextSec) / RepeatWaitTime) * RepeatWaitTime;
  }
  InvokeRepeating(std::string(kRepeatInvoke), std::max(0.0, nextSec - nowSec), RepeatWaitTime, [this] { Effect(); });
}

void PunchScale::Effect() {
  // A punch still wobbling ends at its start scale first, so punches that overlap never
  // take a swollen scale as their rest.
  punchTween_.Kill(true);
  punchTween_ = platform::Tweens::PunchScale(GetTransform(), punch, duration, vibrato, static_cast<float>(elasticity))
                    .SetEase(easeType);
}

}  // namespace deepdrill
