#pragma once
// FocusNavigator: the UI without a pointer. One button at a time holds the focus, which a
// ring shows; the arrow keys, the d-pad and the stick move it to the nearest button that
// way, Tab to the next one in reading order, and Enter, Space or A press it. The buttons
// it moves between are those on top: the ones a press at their centre would reach, so a
// popup's buttons come before (and hide) everything beneath it. Where the focus has gone
// (its screen closed, a popup covers it), it comes back on the main action of what is on
// top now. A press of the pointer hides the ring until a key or a button is used again.
//
// A horizontal pager on top takes Left and Right and the shoulder buttons (a page each);
// a focus moved into the part of a scroll view out of sight scrolls it into view. The
// mouse wheel scrolls the scroll view on top, or pages the pager on top.
//
// The engine calls Process once a frame right after the EventSystem; the UI pass draws the
// ring last, over every canvas.

#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

class Button;
struct DrawContext;

/// The running engine's keyboard and controller focus for the UI: each engine starts with
/// none and the ring hidden. Main thread only.
class FocusNavigator {
 public:
  /// How the ring looks, in canvas units (it scales with the canvas).
  struct RingStyle {
    Color color{1.0f, 0.86f, 0.25f, 1.0f};
    Color halo{0.1f, 0.08f, 0.2f, 0.55f};  // a darker edge around it, seen on light ground too
    float widthUnits = 5.0f;
    float haloUnits = 2.5f;
    float paddingUnits = 6.0f;  // the ring stands this far outside the frame
    float cornerUnits = 16.0f;  // corners around a frame without a shape of its own
  };

  /// A direction held repeats after this long, then every repeat interval (real time).
  static constexpr double kRepeatDelaySec = 0.4;
  static constexpr double kRepeatEverySec = 0.12;
  /// The stick counts as pushed beyond this deflection, and let go below the lower one.
  static constexpr float kStickPush = 0.5f;
  static constexpr float kStickRelease = 0.3f;
  /// Canvas units one notch of the wheel scrolls.
  static constexpr float kWheelStepUnits = 120.0f;

  /// Reads this frame's keys, buttons, stick and wheel and acts on the UI. Called by the
  /// engine once a frame after EventSystem::Process.
  static void Process();
  /// Draws the ring around the focus when it shows. Called by the UI pass after the canvases.
  static void DrawRing(DrawContext& context);

  /// The button holding the focus, or nullptr (none yet, or it went).
  static Button* Focused();
  /// True while the ring shows: from the first key or controller button until a press of
  /// the pointer.
  static bool RingShown();
  /// The buttons the focus can go to now, in reading order (top to bottom, then left to
  /// right by their frames' centres).
  static std::vector<Button*> Candidates();
  /// The rectangle (screen pixels) the ring goes around for a button: its focus frame, or
  /// its own rectangle.
  static Rect FrameOf(const Button& button);

  /// The ring's look, the program's for every engine; the game may set its own.
  static void SetRingStyle(const RingStyle& style);
  static const RingStyle& GetRingStyle();
};

}  // namespace deepdrill::platform
