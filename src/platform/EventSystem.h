#pragma once
// EventSystem: routes the pointer to the UI. The engine calls Process once a frame, right
// after the frame's input step. A press goes to the top-most raycast target under it (it
// never passes through to what lies beneath); its nearest button clicks on a release over
// the same button; a drag past a small threshold goes to the nearest scroll view or pager
// instead, taking the press from the button.

#include <vector>

#include "platform/Math.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {

class Button;
class GameObject;

/// Pointer routing for the UI of the current engine, whose press it keeps. Main thread only.
class EventSystem {
 public:
  /// Pointer travel in canvas units after which a press becomes a drag.
  static constexpr float kDragThresholdUnits = 10.0f;

  /// Reads this frame's Input (down, up, held, position) and delivers presses, releases,
  /// clicks and drags. Called by the engine exactly once a frame after Input::BeginFrame
  /// (a frame that does not follow the last one seen starts afresh).
  static void Process();
  /// The object that would take a press at screenPx: the last in draw order with an active,
  /// enabled Graphic with raycastTarget whose rectangle holds the point, inside the masks
  /// above it and not under a CanvasGroup that lets presses through; nullptr when none.
  static GameObject* TopmostAt(Vector2 screenPx);
  /// The same among nodes collected this frame (UiRenderPass::CollectNodes), for callers
  /// that ask about many points.
  static GameObject* TopmostAt(Vector2 screenPx, const std::vector<UiRenderPass::Node>& nodes);
  /// The button a press on object clicks: the nearest enabled one on it or above it.
  static Button* NearestButton(GameObject& object);
  /// True from a press that landed on a UI target until the frame after its release, so
  /// game code reading the same press can leave it to the UI.
  static bool IsPointerOverUI();
  /// The object the current press landed on, or nullptr (none, destroyed, or released).
  static GameObject* PressedObject();
};

}  // namespace deepdrill::platform
