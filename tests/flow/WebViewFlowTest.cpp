// A web page opened by a push message through the real scenes: the message arrives while
// the splash shows, and the page is still up over the start screen until the player
// closes it.

#include <string>

#include "flow/FlowFixture.h"
#include "platform/Engine.h"
#include "platform/services/MessagingKit.h"
#include "platform/services/WebView.h"
#include "services/ExternalFunctions.h"
#include "services/Utilities.h"

namespace deepdrill {
namespace {

class WebViewFlowTest : public test::FlowFixture {};

TEST_F(WebViewFlowTest, APageOpenedDuringTheSplashStaysUpUntilClosed) {
  const std::string page = "https://deepdrill.example/news";
  Boot([&page] {
    Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
    ASSERT_NE(services, nullptr);
    services->OnMessageReceived(nullptr, platform::PushMessage{true, {{"url", page}}});
    ASSERT_NE(Zembra::Utilities::webView.Get(), nullptr);
  });

  platform::WebView* view = Zembra::Utilities::webView.Get();
  ASSERT_NE(view, nullptr) << "the page went with the splash";
  EXPECT_TRUE(view->IsVisible());
  EXPECT_EQ(view->Url(), page);
  EXPECT_NE(platform::Find("WebViewOverlay"), nullptr);

  ASSERT_TRUE(Tap(platform::WebView::kCloseButtonName));
  RunFrames(1);
  EXPECT_EQ(Zembra::Utilities::webView.Get(), nullptr);
  EXPECT_EQ(platform::Find("WebViewOverlay"), nullptr);
}

}  // namespace
}  // namespace deepdrill
