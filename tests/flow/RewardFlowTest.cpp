// The mission-reward skin through the real scenes: a player who has won missions 1 to 7
// finds the reward skin granted at the start screen, with its popup; one mission short of
// that finds neither.

#include <string>
#include <vector>

#include "catalogue/SkinCV.h"
#include "flow/FlowFixture.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "ui/Popup_GetSkin.h"

namespace deepdrill {
namespace {

class RewardFlowTest : public test::FlowFixture {
 protected:
  static constexpr int kRewardSkin = 12;

  // Missions 1 to unlocked are open, the first `won` of them won.
  static GameData RecordWith(int unlocked, int won) {
    GameData data;
    std::vector<TORVEXMission> missions;
    for (int number = 1; number <= unlocked; ++number) missions.push_back({number, number <= won});
    data.Missions = missions;
    data.LastAddedMission = "20260314000000";
    return data;
  }
  static std::vector<Popup_GetSkin*> SkinPopups() { return platform::FindObjectsOfType<Popup_GetSkin>(); }
};

TEST_F(RewardFlowTest, SevenMissionsWonGrantTheRewardSkinWithItsPopup) {
  StoreRecord(RecordWith(8, 7));
  Boot();

  EXPECT_TRUE(Manager()->IsExistSkin(kRewardSkin));
  EXPECT_FALSE(Manager()->IsEquipSkin(kRewardSkin)) << "the reward is granted, not put on";
  const std::vector<Popup_GetSkin*> popups = SkinPopups();
  ASSERT_EQ(popups.size(), 1u);
  ASSERT_TRUE(popups.front()->Text_Description);
  EXPECT_NE(popups.front()->Text_Description->text.find(SkinCV::GetName(kRewardSkin)), std::string::npos)
      << popups.front()->Text_Description->text;

  ASSERT_TRUE(TapWhenShown("Done"));
  RunFrames(2);
  EXPECT_TRUE(SkinPopups().empty());
}

TEST_F(RewardFlowTest, OneMissionShortGrantsNothing) {
  StoreRecord(RecordWith(8, 6));
  Boot();

  EXPECT_FALSE(Manager()->IsExistSkin(kRewardSkin));
  EXPECT_TRUE(SkinPopups().empty());
}

}  // namespace
}  // namespace deepdrill
