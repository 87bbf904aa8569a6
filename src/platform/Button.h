#pragma once
// Button: turns a press and a release on the same UI object into a click. The EventSystem
// routes presses here; a graphic on the object (or a child) is what the press hits.

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

class Graphic;
class RectTransform;

/// A clickable UI object. A press on it (or on a graphic below it that has no nearer
/// button) and a release over it, while interactable, clicks once.
class Button : public Component {
 public:
  /// Called on every click, before the listeners.
  std::function<void()> onClick;
  /// False: presses are still taken (nothing beneath reacts) but never click.
  bool interactable = true;
  /// Darkens the target graphic while pressed; false leaves it alone.
  bool transition = true;
  /// Colour the target graphic's colour is multiplied by while pressed (alpha kept).
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  /// The graphic darkened while pressed; none: the first Graphic on this object.
  Ref<Graphic> targetGraphic;
  /// False keeps the focus of keys and controllers (FocusNavigator) away from it.
  bool focusable = true;
  /// The main action of its screen or popup: the focus goes here when that appears.
  bool mainAction = false;
  /// Where the focus ring shows and where moves between buttons measure from (a press
  /// there must reach the button, and while it is hidden the focus cannot come here);
  /// none: the button's own rectangle.
  Ref<RectTransform> focusFrame;

  /// Adds a further function called on every click, after onClick and earlier listeners.
  void AddListener(std::function<void()> fn);

  /// interactable, and no enabled CanvasGroup on this object or above it switches presses off.
  bool IsInteractable() const;
  /// True between an accepted press and its release or cancel.
  bool IsPressed() const { return pressed_; }
  /// Calls onClick, then the listeners, as a click does (whatever the press state).
  void Click();

  /// A press began on the button: when interactable, it shows pressed.
  void PointerDown();
  /// The press ended: clicks when released over the button (over) and still interactable.
  void PointerUp(bool over);
  /// The press was taken away (a drag began): no click.
  void CancelPress();

  /// Drops a press in progress and puts its graphic's colour back.
  void OnDisable() override;

 private:
  void ShowPressed(bool pressed);

  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
  // The colour written while pressed and the one it replaced, so the release puts back
  // the original unless the game changed the colour meanwhile.
  Ref<Graphic> tinted_;
  Color darkened_{};
  Color original_{};
};

}  // namespace deepdrill::platform
