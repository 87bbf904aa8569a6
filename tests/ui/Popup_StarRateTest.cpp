// The rating popup: registers as it shows, sends the player to the store listing without
// closing, and closing pops its own handler.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "platform/services/UrlLauncher.h"
#include "ui/Popup_StarRate.h"

namespace deepdrill {
namespace {

// Puts the rating popup over a screen that already has a back handler and follows the handler
// stack through its life. A recording launcher stands in for the platform's, so the address the
// popup opens lands in a list. The weak-looking popupObject reference tells whether the popup
// still exists after each call.
class RecordingLauncher final : public platform::UrlLauncher {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class PopupStarRateTest : public test::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    platform::UrlLauncher::Install(launcher_);
  }
  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
};

TEST_F(PopupStarRateTest, RateOpensTheStoreListingAndKeepsThePopupExitPopsItsHandler) {
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  auto* popup = Make("Popup_StarRate")->AddComponent<Popup_StarRate>();
  platform::Ref<platform::GameObject> popupObject = &popup->GetGameObject();
  RunFrames(1);
  EXPECT_EQ(StackMethods(*back), (std::vector<std::string>{"Close", "Exit"}));

  popup->GoPlayStore();
  EXPECT_EQ(launcher_->opened, std::vector<std::string>{std::string(Popup_StarRate::kStoreListingUrl)});
  EXPECT_TRUE(popupObject);

  // The second Exit comes when the popup's own entry is already popped. It must change nothing, or
  // it would take the "Close" entry of the screen beneath.
  popup->Exit();
  popup->Exit();
  EXPECT_FALSE(popupObject);
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

}  // namespace
}  // namespace deepdrill
