#pragma once
// The store-rating request: a rate button that opens the store listing and a close button.

#include <span>
#include <string_view>

#include "platform/Component.h"

namespace deepdrill {

class Popup_StarRate : public platform::Component {
 public:
  /// The game's page in the store.
  static constexpr std::string_view kStoreListingUrl = "https://play.google.com/store/apps/details?id=com.deepdrill.game";

  // Pushes the handler "Exit" the first time the popup shows.
  void OnEnable() override;
  // Opens the store listing in the system browser; the popup stays.
  void GoPlayStore();
  void Exit();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  bool closed_ = false;
  bool pushedHandler_ = false;  // only a handler this popup pushed is popped on closing
};

}  // namespace deepdrill
