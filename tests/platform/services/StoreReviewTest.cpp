// The rating dialog's lifetime: it goes with the module that its buttons call back into.

#include "platform/services/StoreReview.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/UiTestScene.h"

namespace deepdrill::platform {
namespace {

class StoreReviewTest : public test::UiFixture {};

TEST_F(StoreReviewTest, TheDialogGoesWithTheModuleSoItsButtonsCannotCallAGoneModule) {
  ASSERT_TRUE(StoreReview::RequestRating({"Rate us", "Enjoying it?", "Tell us more", "Thanks!", "Later", "No", "Rate",
                                          "Cancel", "Feedback"}));
  ASSERT_TRUE(StoreReview::IsShowing());
  GameObject* module = Find("StoreReview");
  ASSERT_NE(module, nullptr);
  Destroy(module);
  RunFrames(1);
  EXPECT_EQ(Find("RatingDialog"), nullptr);
  EXPECT_EQ(Find("RateStar5"), nullptr);
  EXPECT_EQ(Find(StoreReview::kPostponeButtonName), nullptr);
}

}  // namespace
}  // namespace deepdrill::platform
