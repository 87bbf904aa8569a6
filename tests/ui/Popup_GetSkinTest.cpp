// The get-skin popup: the character wears the new skin at once, its name is shown, an idle
// animation is picked at once and then every 10 s, and closing pops its own handler.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "catalogue/SkinCV.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SkeletonData.h"
#include "ui/Popup_GetSkin.h"

namespace deepdrill {
namespace {

// The tests build the popup around a rig made in code, call Initialize with a skin index, and then
// read back the skeleton, the label, animation track 0 and the back-key stack. Each skin has its
// own name and its own colour, so a worn skin can be checked both ways. Simulated time moves only
// through RunFrames and RunSeconds.
constexpr platform::Color kSkinColors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

// One body slot; skins "0".."3" paint it; the six idle animations the popup picks from.
std::shared_ptr<platform::SkeletonData> MakeCharacterRig() {
  auto data = std::make_shared<platform::SkeletonData>();
  const int root = data->AddBone({.name = "root"});
  const int body = data->AddSlot({.name = "body", .bone = root, .attachment = "body"});
  platform::ShapeStyle shape;
  data->AddAttachment(body, {"body", shape, {-0.5f, -0.5f, 1.0f, 1.0f}});
  // The skin's name is its index as text, so Initialize(3) must end on skin "3" with the slot
  // painted {1, 1, 0, 1}.
  for (int i = 0; i < 4; ++i) data->AddSkin({.name = std::to_string(i), .colors = {{body, kSkinColors[i]}}});
  // Family plus number gives "idle_0" to "idle_2" and "success_0" to "success_2"; the test of the
  // picks expects exactly this set.
  for (const char* family : {"idle_", "success_"}) {
    for (int k = 0; k < 3; ++k) data->AddAnimation({.name = family + std::to_string(k), .durationSec = 1.0f});
  }
  return data;
}

class PopupGetSkinTest : public test::PopupFixture {
 protected:
  Popup_GetSkin* MakeGetSkinPopup() {
    platform::GameObject* root = Make("Popup_GetSkin");
    auto* popup = root->AddComponent<Popup_GetSkin>();
    popup->character = Make("Character", root)->AddComponent<platform::SkeletonAnimation>(MakeCharacterRig());
    popup->Text_Description = MakeLabel("Description", root);
    return popup;
  }
  static std::shared_ptr<platform::TrackEntry> Idle(Popup_GetSkin& popup) {
    return popup.character->AnimationState().GetCurrent(0);
  }
};

TEST_F(PopupGetSkinTest, InitializeDressesTheCharacterAtOnceNamesTheSkinAndPushesDone) {
  BackButtonManager* back = CreateBackManager();
  Popup_GetSkin* popup = MakeGetSkinPopup();
  popup->Initialize(3);

  const platform::Skeleton& skeleton = popup->character->GetSkeleton();
  EXPECT_EQ(skeleton.SkinName(), "3");
  EXPECT_EQ(skeleton.Slots()[0].color, kSkinColors[3]);
  const std::string skinName = platform::Localization::Term("UI_SkinName03");
  // An empty name would let the find below succeed at position 0 and prove nothing.
  ASSERT_FALSE(skinName.empty());
  EXPECT_EQ(popup->Text_Description->GetText(), platform::Format(platform::Localization::Term("UI_GetSkinMsg"), skinName));
  EXPECT_NE(popup->Text_Description->GetText().find(skinName), std::string::npos);
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Done"});
}

TEST_F(PopupGetSkinTest, TheFirstIdleStartsAtOnceAndTheNextTenSecondsLater) {
  Popup_GetSkin* popup = MakeGetSkinPopup();
  popup->Initialize(1);
  // Entries are compared by pointer, not by name, because a new pick may draw the same animation
  // again. Holding the old entry here keeps it alive, so its address cannot be reused by the next
  // one.
  std::shared_ptr<platform::TrackEntry> first = Idle(*popup);
  ASSERT_NE(first, nullptr) << "nothing playing right after the popup opened";
  EXPECT_TRUE(first->loop);

  // Stops at 9.9 s, just short of the next pick; the 0.2 s below then carries the time to 10.1 s.
  RunSeconds(Popup_GetSkin::kIdleEverySec - 0.1);
  EXPECT_EQ(Idle(*popup), first) << "picked again before 10 s";
  RunSeconds(0.2);
  ASSERT_NE(Idle(*popup), nullptr);
  EXPECT_NE(Idle(*popup), first) << "no new pick at 10 s";
}

TEST_F(PopupGetSkinTest, PicksComeFromBothFamiliesAndAllThreeVariants) {
  Popup_GetSkin* popup = MakeGetSkinPopup();
  popup->Initialize(0);
  RunFrames(1);
  std::set<std::string> seen;
  for (int pick = 0; pick < 30; ++pick) {
    seen.insert(Idle(*popup)->AnimationName());
    RunSeconds(Popup_GetSkin::kIdleEverySec);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"idle_0", "idle_1", "idle_2", "success_0", "success_1", "success_2"}));
}

TEST_F(PopupGetSkinTest, DonePopsOnlyItsOwnHandlerAndEndsThePopup) {
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  Popup_GetSkin* popup = MakeGetSkinPopup();
  popup->Initialize(2);
  platform::Ref<platform::GameObject> popupObject = &popup->GetGameObject();
  popup->Done();
  // The second call comes before any frame has run. If it popped again, it would take the screen's
  // "Close" off the stack.
  popup->Done();
  EXPECT_FALSE(popupObject);
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

}  // namespace
}  // namespace deepdrill
