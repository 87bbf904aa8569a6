#pragma once
// Input: the primary pointer and the back key, as this frame sees them. The window back
// end, a script or a test feeds events; each one takes effect at the next frame's input
// step, and the down/up flags last exactly that frame. Read during a fixed step, an edge
// shows in at most one fixed step: the first one run in its own frame or the next. The
// carry keeps a press made in a frame without a fixed step, the single showing keeps a
// frame with two from seeing it twice, and the limit keeps a press made while time is
// frozen from acting once it runs again. At 60 frames per second and normal speed, one
// of any two frames has a fixed step.

#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

/// Static pointer and back-key state of the current frame.
class Input {
 public:
  /// The pointer went down during this frame (in a fixed step: since the previous one, if
  /// it came this frame or the last).
  static bool PointerDown();
  /// The pointer went up during this frame (in a fixed step: since the previous one, if
  /// it came this frame or the last).
  static bool PointerUp();
  /// The pointer is down at the end of this frame's input.
  static bool PointerHeld();
  /// Last known pointer position in screen pixels, origin bottom left.
  static Vector2 PointerPosition();
  /// The back key (Escape) was pressed during this frame (in a fixed step: since the
  /// previous one, if it came this frame or the last).
  static bool BackKeyDown();

  /// Feeds one pointer sample (down or up at pos); a change of down makes a down/up edge,
  /// a sample while held is a move.
  static void FeedPointer(bool down, Vector2 pos);
  /// Feeds one press of the back key.
  static void FeedBackKey();

 private:
  friend class Engine;
  struct Event {
    bool isPointer = true;
    bool down = false;
    Vector2 pos;
  };
  /// Clears everything (a new engine).
  static void Reset();
  /// The frame's input step: clears last frame's edges, then applies the fed events.
  static void BeginFrame();
  /// Start of one fixed step: hands it the edges of this frame and the last that no fixed
  /// step has seen yet.
  static void BeginFixedStep();
  /// End of the frame's fixed steps: reads go back to the frame's edges.
  static void EndFixedSteps();

  struct Edges {  // no member initialisers: the static members below value-initialise it
    bool down;
    bool up;
    bool back;
  };

  static inline std::vector<Event> pending_;
  static inline Edges frame_{};          // this frame's edges
  static inline Edges unseenByFixed_{};    // this frame's edges no fixed step has reported yet
  static inline Edges carriedForFixed_{};  // the same for the last frame; dropped after this one
  static inline Edges fixed_{};          // the edges of the fixed step running now
  static inline bool inFixedStep_ = false;
  static inline bool held_ = false;
  static inline Vector2 position_;
};

}  // namespace deepdrill::platform
