#pragma once
// ServiceOverlay: how the services kits draw the screens a device's system would show over
// the game (a video ad, a purchase sheet, an alert, a rating dialog, a web view): a canvas
// of its own above every game canvas, a dimmed backdrop that takes every press, and a
// rounded panel with labels and buttons.

#include <functional>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace deepdrill::platform {

class Button;
class GameObject;
class Text;

/// Builders of kit overlays; main thread, a live engine.
class ServiceOverlay {
 public:
  ServiceOverlay() = delete;

  /// The canvas sorting order of every overlay, above any game canvas.
  static constexpr int kSortingOrder = 10000;

  /// A new persistent root object named name with its own canvas and a full-screen dimmed
  /// backdrop; destroy it to close the overlay.
  static GameObject* Create(std::string name);
  /// A rounded panel of size (canvas units) centred at offset from the screen's centre.
  static GameObject* AddPanel(GameObject& overlay, Vector2 size, Vector2 offset = {});
  /// A label of size centred at pos in parent's rectangle (canvas units).
  static Text* AddLabel(GameObject& parent, std::string name, std::string text, Vector2 pos, Vector2 size,
                        float fontSize, bool bold = false);
  /// A rounded button named name with a centred caption, calling onClick on each click.
  static Button* AddButton(GameObject& parent, std::string name, std::string caption, Vector2 pos, Vector2 size,
                           bool primary, std::function<void()> onClick);
  /// The English or the Korean text, by the game's current language.
  static std::string Localized(std::string_view english, std::string_view korean);
};

}  // namespace deepdrill::platform
