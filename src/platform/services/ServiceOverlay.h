#pragma once
// ServiceOverlay: how the services kits draw the screens a device's system would show over
// the game (a video ad, a purchase sheet, an alert, a rating dialog, a web view): a canvas
// of its own above every game canvas, a dimmed backdrop that takes every press, and a
// rounded panel with labels and buttons. What the overlays say on their own is the game's:
// it names the term of each caption once its engine is up.

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Format.h"
#include "platform/Math.h"

namespace deepdrill::platform {

class Button;
class GameObject;
class Text;

/// The term key of every text the kits' overlays show of their own accord. A caption the
/// game leaves unnamed shows empty.
struct ServiceCaptions {
  std::string ok;                    // the alert's one button
  std::string close;                 // the way out of the ad, the web page and the leaderboard
  std::string purchaseTitle;         // the purchase sheet's heading
  std::string purchaseCancel;
  std::string purchaseBuy;
  std::string adTitle;               // the rewarded video's heading
  std::string adBody;                // what watching it earns
  std::string adRewardIn;            // {0}: whole seconds left to watch
  std::string adRewardEarned;
  std::string webTitle;              // the web page's heading
  std::string webNotice;             // that the page opens in the browser
  std::string webOpenInBrowser;
  std::string leaderboardSignedOut;  // a leaderboard shown to no signed-in player
  std::string leaderboardMissing;    // a leaderboard the backend does not hold
  std::string leaderboardEmpty;      // a leaderboard without scores
};

/// Every caption of ServiceCaptions, to walk them all.
inline constexpr std::array<std::string ServiceCaptions::*, 15> kServiceCaptionFields = {
    &ServiceCaptions::ok,
    &ServiceCaptions::close,
    &ServiceCaptions::purchaseTitle,
    &ServiceCaptions::purchaseCancel,
    &ServiceCaptions::purchaseBuy,
    &ServiceCaptions::adTitle,
    &ServiceCaptions::adBody,
    &ServiceCaptions::adRewardIn,
    &ServiceCaptions::adRewardEarned,
    &ServiceCaptions::webTitle,
    &ServiceCaptions::webNotice,
    &ServiceCaptions::webOpenInBrowser,
    &ServiceCaptions::leaderboardSignedOut,
    &ServiceCaptions::leaderboardMissing,
    &ServiceCaptions::leaderboardEmpty,
};
// A caption added to the struct belongs in the list too.
static_assert(sizeof(ServiceCaptions) == kServiceCaptionFields.size() * sizeof(std::string));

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
  /// Names the captions' terms for the current engine (none running: nothing).
  static void SetCaptions(ServiceCaptions terms);
  /// The captions' terms the current engine was given.
  static const ServiceCaptions& Captions();
  /// The term of a caption (e.g. &ServiceCaptions::close) in the current language, filled
  /// with args; empty for a caption without a term.
  static std::string Caption(std::string ServiceCaptions::*caption, std::initializer_list<FormatArg> args = {});
  /// The English or the Korean text, by the game's current language.
  static std::string Localized(std::string_view english, std::string_view korean);
};

}  // namespace deepdrill::platform
