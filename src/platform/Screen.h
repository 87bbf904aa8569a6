#pragma once
// Screen: the size and density of the display the game draws on, and its safe area.

#include "platform/Math.h"

namespace deepdrill::platform {

/// Static front of the current engine's screen: the engine sets it at start from its
/// configuration, the window back end on resize. With no engine running it reads as the
/// configuration's defaults and takes no change.
class Screen {
 public:
  /// Width in pixels.
  static int Width();
  /// Height in pixels.
  static int Height();
  /// Dots per inch.
  static float Dpi();
  /// The part of the screen clear of notches and rounded corners, in pixels from the
  /// bottom left; the whole screen unless set.
  static Rect SafeArea();

  /// New size in pixels; a safe area that was the whole screen follows it.
  static void SetSize(int widthPx, int heightPx);
  static void SetSafeArea(Rect area);
};

}  // namespace deepdrill::platform
