#pragma once
// UiTweens: tweens of UI looks (fades and colours), alongside the transform tweens of
// Tweens. Each is linked to its component: it dies silently with it.

#include "platform/Math.h"
#include "platform/Tween.h"

namespace deepdrill::platform {

class CanvasGroup;
class Graphic;

namespace UiTweens {

/// Fades a group's alpha to `to` over durationSec; linked to the group, targeted at it
/// (Tweens::KillTarget(&group) stops it).
Tween FadeTo(CanvasGroup& group, float to, float durationSec);
/// Fades a graphic's colour alpha to `to` (its red, green and blue stay free for others);
/// linked to and targeted at the graphic.
Tween FadeTo(Graphic& graphic, float to, float durationSec);
/// Changes a graphic's whole colour to `to`; linked to and targeted at the graphic.
Tween ColorTo(Graphic& graphic, Color to, float durationSec);

}  // namespace UiTweens

}  // namespace deepdrill::platform
