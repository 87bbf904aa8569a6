#include "ui/PunchScale.h"

#include "platform/Tween.h"

namespace deepdrill {

void PunchScale::Start() {
  if (IsRepeat) {
    InvokeRepeating("Effect", startDelay, RepeatWaitTime, [this] { Effect(); });
  } else {
    Effect();
  }
}

void PunchScale::Effect() {
  // A punch still wobbling ends at its start scale first, so punches that overlap never
  // take a swollen scale as their rest.
  punchTween_.Kill(true);
  punchTween_ = platform::Tweens::DOPunchScale(GetTransform(), punch, duration, vibrato, static_cast<float>(elasticity))
                    .SetEase(easeType);
}

}  // namespace deepdrill
