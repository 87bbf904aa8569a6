// Message popups through the real scenes, tapped as a player does.

#include <optional>
#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "platform/Button.h"
#include "platform/Input.h"
#include "ui/Popup_Message.h"

namespace deepdrill {
namespace {

using PopupFlowTest = test::FlowFixture;

TEST_F(PopupFlowTest, AMessageWithoutACancelTextHasNoHiddenCancelButton) {
  // The clock warning of start-up asks nothing: its one answer is OK.
  UseBackend(DigGameManager::kDeviceTimeToleranceSec + 60.0);
  Boot();
  const std::vector<Popup_Message*> popups = platform::FindObjectsOfType<Popup_Message>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_FALSE(ScriptRunner::TapPoint("Cancel").has_value()) << "a cancel button nobody can see";

  // A tap where the cancel button lies lands on the panel and changes nothing.
  std::optional<platform::Vector2> where;
  for (const platform::Button* button : popups[0]->GetGameObject().GetComponentsInChildren<platform::Button>(true)) {
    const auto* rect = button->GetGameObject().GetComponent<platform::RectTransform>();
    if (button->GetGameObject().Name() == "Cancel" && rect != nullptr) where = rect->ScreenRect().Center();
  }
  ASSERT_TRUE(where.has_value()) << "the template has a cancel button";
  platform::Input::FeedPointer(true, *where);
  RunFrames(1);
  platform::Input::FeedPointer(false, *where);
  RunFrames(2);
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Check Your Clock"}) << "an empty spot closed the popup";

  ASSERT_TRUE(Tap("Ok"));
  EXPECT_TRUE(MessageTitles().empty());
}

}  // namespace
}  // namespace deepdrill
