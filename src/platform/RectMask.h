#pragma once
// RectMask: clips everything below a UI object to its rectangle (scroll views, pagers).

#include "platform/Component.h"

namespace deepdrill::platform {

/// While active, the object's children draw only inside its RectTransform's screen bounds
/// (nested masks intersect), and presses outside those bounds do not reach them.
class RectMask final : public Component {};

}  // namespace deepdrill::platform
