#pragma once
// Screen: the size and density of the display the game draws on, and its safe area.

#include "platform/Math.h"

namespace deepdrill::platform {

/// Static screen facts; the engine sets them at start, the window back end on resize.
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

 private:
  friend class Engine;
  static void Reset(int widthPx, int heightPx, float dpi);

  static inline int width_ = 720;
  static inline int height_ = 1280;
  static inline float dpi_ = 320.0f;
  static inline Rect safeArea_{0, 0, 720, 1280};
  static inline bool safeAreaIsWhole_ = true;
};

}  // namespace deepdrill::platform
