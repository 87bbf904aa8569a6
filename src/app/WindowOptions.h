#pragma once
// WindowOptions: the desktop window as the player left it, kept in the options store, so
// the next start opens it the same way: fullscreen or not, and where and how large the
// window stood.

#include "platform/KeyValueStore.h"
#include "platform/SdlWindow.h"

namespace deepdrill {

class WindowOptions {
 public:
  /// Smallest window side kept; a smaller stored size is not the player's and is dropped.
  static constexpr int kSmallestSidePt = 64;
  /// Largest window side kept; a larger stored size is damage and is dropped.
  static constexpr int kLargestSidePt = 16384;

  /// The stored placement; what is missing or out of range takes the given default's value
  /// (a position only with both corners' numbers).
  static platform::WindowPlacement Read(const platform::KeyValueStore& store, const platform::WindowPlacement& fallback);
  /// Stores placement; only values that changed are written.
  static void Write(platform::KeyValueStore& store, const platform::WindowPlacement& placement);
};

}  // namespace deepdrill
