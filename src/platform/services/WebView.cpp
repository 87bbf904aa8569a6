/*
 * Shows a web address in an overlay instead of drawing the page. LoadURL, SetVisibility and
 * SetMargins store their values, and Rebuild turns them into a fresh overlay, so a hidden view
 * only remembers what it was told. The load handlers run inside LoadURL itself. Closing goes
 * through the view's object, whose OnDestroy takes the overlay down.
 */
#include "platform/services/WebView.h"

#include <algorithm>
#include <utility>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/UrlLauncher.h"

namespace deepdrill::platform {

namespace {

constexpr float kAddressFontSize = 28.0f;
constexpr float kSmallestAddressFontSize = 20.0f;
constexpr int kMaxAddressLines = 4;

// Addresses have no spaces to wrap at: shrink the label a little, then break the address
// between characters (never inside a UTF-8 sequence), and cut what does not fit in a few lines.
void FitAddress(Text& label, const std::string& address, float maxWidth) {
  label.wrap = false;
  label.text = address;
  label.fontSize = kAddressFontSize;
  const float width = label.PreferredWidth();
  if (width <= maxWidth) return;
  // The size shrinks in proportion to the excess, down to 20: with 490 units of room, a width of
  // 560 gives 24.5, while 1000 would give 13.72 and is raised to 20.
  label.fontSize = std::max(kSmallestAddressFontSize, kAddressFontSize * maxWidth / width);
  if (label.PreferredWidth() <= maxWidth) return;
  std::string lines;
  std::string line;
  int lineCount = 1;
  for (std::size_t i = 0; i < address.size();) {
    std::size_t end = i + 1;
    while (end < address.size() && (static_cast<unsigned char>(address[end]) & 0xC0) == 0x80) ++end;
    const std::string next = line + address.substr(i, end - i);
    label.text = next;
    // A line takes at least one character even when that alone is too wide; otherwise empty lines
    // would use up the line count.
    if (label.PreferredWidth() > maxWidth && !line.empty()) {
      if (lineCount == kMaxAddressLines) {
        lines += line + "...";
        // The line is already in lines; left filled, it would be appended a second time after the
        // loop.
        line.clear();
        break;
      }
      lines += line + "\n";
      ++lineCount;
      line = address.substr(i, end - i);
    } else {
      line = next;
    }
    i = end;
  }
  label.text = lines + line;
}

}  // namespace

void WebView::Init(WebViewOptions options) { options_ = std::move(options); }

void WebView::LoadURL(const std::string& address) {
  // The check comes before any change, so a refused address leaves url_ and the overlay as they
  // were.
  if (!UrlLauncher::IsWebAddress(address)) {
    Log::Warning("(WebView) refused to load an address that is not http or https");
    if (options_.onError) options_.onError("unsupported address");
    return;
  }
  url_ = address;
  if (options_.onStarted) options_.onStarted(url_);
  if (visible_) Rebuild();
  if (options_.onLoaded) options_.onLoaded(url_);
}

void WebView::SetVisibility(bool visible) {
  visible_ = visible;
  Rebuild();
}

void WebView::SetMargins(int leftPx, int topPx, int rightPx, int bottomPx) {
  margins_[0] = leftPx;
  margins_[1] = topPx;
  margins_[2] = rightPx;
  margins_[3] = bottomPx;
  if (visible_) Rebuild();
}

// Reads the overlay's handle, not visible_, which holds only what was last asked for.
bool WebView::IsVisible() const { return overlay_.Get() != nullptr; }

void WebView::Rebuild() {
  // The old overlay goes first, so a view never keeps two; hiding stops after this step.
  if (GameObject* old = overlay_.Get()) Engine::Current().Destroy(old);
  overlay_ = nullptr;
  if (!visible_) return;

  GameObject* overlay = ServiceOverlay::Create("WebViewOverlay");
  GameObject* panel = ServiceOverlay::AddPanel(*overlay, {});
  // Margins are screen pixels; the panel lives in canvas units.
  const float scale = Canvas::ScaleFactor();
  // Stretch takes left, bottom, right, top, while margins_ holds left, top, right, bottom, hence
  // the index order 0, 3, 2, 1. At a scale of 2, a margin of 100 pixels becomes 50 units.
  panel->GetComponent<RectTransform>()->Stretch(margins_[0] / scale, margins_[3] / scale, margins_[2] / scale,
                                                margins_[1] / scale);
  // Read after Stretch, as the labels and buttons below are placed from the inset size: a height
  // of 1000 puts the title at y 440 and the close button at -420.
  const float height = panel->GetComponent<RectTransform>()->Size().y;
  const float width = panel->GetComponent<RectTransform>()->Size().x;
  ServiceOverlay::AddLabel(*panel, "WebViewTitle", ServiceOverlay::Caption(&ServiceCaptions::webTitle),
                           {0.0f, height * 0.5f - 60.0f}, {width - 60.0f, 60.0f}, 36.0f, true);
  Text* address = ServiceOverlay::AddLabel(*panel, "WebViewAddress", "", {0.0f, height * 0.5f - 170.0f},
                                           {width - 60.0f, 150.0f}, kAddressFontSize);
  FitAddress(*address, url_, width - 60.0f);
  ServiceOverlay::AddLabel(*panel, "WebViewNotice",
                           ServiceOverlay::Caption(&ServiceCaptions::webNotice),
                           {0.0f, 40.0f}, {width - 60.0f, 100.0f}, 32.0f);
  ServiceOverlay::AddButton(*panel, kOpenInBrowserButtonName,
                            ServiceOverlay::Caption(&ServiceCaptions::webOpenInBrowser), {0.0f, -80.0f},
                            {420.0f, 90.0f}, true, [page = url_] {
                              // The button keeps its own copy of the address. Before the first
                              // successful load that copy is empty, so the check fails and a press
                              // does nothing.
                              if (UrlLauncher::IsWebAddress(page)) UrlLauncher::Current().Open(page);
                            });
  // The close button holds a handle to the view's object and destroys that, not just the overlay.
  const Ref<GameObject> self = &GetGameObject();
  ServiceOverlay::AddButton(*panel, kCloseButtonName, ServiceOverlay::Caption(&ServiceCaptions::close),
                            {0.0f, -height * 0.5f + 80.0f}, {300.0f, 86.0f}, false,
                            [self] { Engine::Current().Destroy(self.Get()); });
  overlay_ = overlay;
}

void WebView::OnDestroy() {
  if (GameObject* overlay = overlay_.Get()) Engine::Current().Destroy(overlay);
}

}  // namespace deepdrill::platform
