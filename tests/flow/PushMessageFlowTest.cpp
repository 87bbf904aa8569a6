// A push message through the real scenes: one that waited in the inbox when the game
// started stays there through the splash and opens its page over the start screen, as one
// dropped in later would.

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "flow/FlowFixture.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/MessagingKit.h"
#include "platform/services/WebView.h"
#include "services/Utilities.h"

namespace deepdrill {
namespace {

namespace fs = std::filesystem;

class PushMessageFlowTest : public test::FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    inboxFolder_ = test::TestTempPath("deepdrill-push-");
    fs::remove_all(inboxFolder_);
    fs::create_directories(inboxFolder_ / platform::MessagingKit::kInboxFolder);
    platform::AnalyticsService::SetDataFolder(inboxFolder_);
  }
  void TearDown() override {
    FlowFixture::TearDown();  // joins the kit's thread
    platform::AnalyticsService::SetDataFolder({});
    fs::remove_all(inboxFolder_);
  }
  static platform::WebView* Page() { return Zembra::Utilities::webView.Get(); }

  fs::path inboxFolder_;
};

TEST_F(PushMessageFlowTest, AMessageWaitingAtTheStartOpensOverTheStartScreen) {
  std::ofstream(inboxFolder_ / platform::MessagingKit::kInboxFolder / "001.json")
      << R"({"opened": true, "data": {"url": "https://deepdrill.example/news"}})";
  bool openedBeforeTheGame = false;
  Boot([&] {
    // The kit reads on its own thread: the frames of the splash give it time to.
    RunUntil([&] {
      std::this_thread::yield();
      openedBeforeTheGame = openedBeforeTheGame || (Page() != nullptr && Manager() == nullptr);
      return Manager() != nullptr;
    }, kBootSec + 2.0);
  });
  EXPECT_FALSE(openedBeforeTheGame) << "nothing opens into the scene about to be replaced";
  ASSERT_TRUE(RunUntil([] {
    std::this_thread::yield();
    return Page() != nullptr;
  }, 60.0)) << "the message never opened its page";
  RunSeconds(2.0);
  platform::WebView* page = Page();
  ASSERT_NE(page, nullptr) << "the page went with a scene";
  EXPECT_EQ(page->Url(), "https://deepdrill.example/news");
  EXPECT_TRUE(page->IsVisible());
  EXPECT_NE(Manager(), nullptr);
  EXPECT_FALSE(fs::exists(inboxFolder_ / platform::MessagingKit::kInboxFolder / "001.json"));
}

}  // namespace
}  // namespace deepdrill
