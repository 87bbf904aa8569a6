#include "platform/UiTweens.h"

#include "platform/CanvasGroup.h"
#include "platform/Graphic.h"

namespace deepdrill::platform::UiTweens {

// The captured references are safe: the link kills each tween before its component goes.

Tween FadeTo(CanvasGroup& group, float to, float durationSec) {
  return Tweens::To([&group] { return group.alpha; }, [&group](float a) { group.alpha = a; }, to, durationSec)
      .SetLink(group)
      .SetTarget(&group);
}

Tween FadeTo(Graphic& graphic, float to, float durationSec) {
  return Tweens::To([&graphic] { return graphic.color.a; }, [&graphic](float a) { graphic.color.a = a; }, to,
                    durationSec)
      .SetLink(graphic)
      .SetTarget(&graphic);
}

Tween ColorTo(Graphic& graphic, Color to, float durationSec) {
  return Tweens::To([&graphic] { return graphic.color; }, [&graphic](Color c) { graphic.color = c; }, to,
                    durationSec)
      .SetLink(graphic)
      .SetTarget(&graphic);
}

}  // namespace deepdrill::platform::UiTweens
