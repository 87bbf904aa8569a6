#pragma once
// WebView: the in-app web view of the mobile services kit, a component on an object of its
// own. This build draws no pages: the view is an overlay inset by its margins that shows
// the address, a button that opens it in the system's browser ("WebViewOpenInBrowser")
// and a close button ("WebViewClose") that destroys the view's object.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

class GameObject;
class Text;

/// How a web view is set up before it loads anything.
struct WebViewOptions {
  /// Messages the page sends to the app.
  std::function<void(const std::string&)> onMessage;
  /// A transparent background instead of an opaque one.
  bool transparent = false;
  /// The user agent; empty keeps the default.
  std::string userAgent;
  std::function<void(const std::string&)> onError;
  std::function<void(const std::string&)> onStarted;
  std::function<void(const std::string&)> onLoaded;
};

/// One in-app web view; main thread.
class WebView final : public Component {
 public:
  /// Names of the overlay's buttons.
  static constexpr const char* kOpenInBrowserButtonName = "WebViewOpenInBrowser";
  static constexpr const char* kCloseButtonName = "WebViewClose";

  /// Sets the view up; before Load.
  void Init(WebViewOptions options);
  /// Loads address: a web address starts and finishes loading (both handlers, in that
  /// order); anything else reports an error and keeps the previous address.
  void LoadURL(const std::string& address);
  /// Shows or hides the overlay.
  void SetVisibility(bool visible);
  /// Insets of the view from the screen's edges, in pixels.
  void SetMargins(int leftPx, int topPx, int rightPx, int bottomPx);
  /// The address loaded last ("" before any).
  const std::string& Url() const { return url_; }
  /// True while the overlay is up.
  bool IsVisible() const;

  void OnDestroy() override;

 private:
  void Rebuild();

  WebViewOptions options_;
  std::string url_;
  bool visible_ = false;
  int margins_[4] = {0, 0, 0, 0};  // left, top, right, bottom
  Ref<GameObject> overlay_;
};

}  // namespace deepdrill::platform
