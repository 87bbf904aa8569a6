/*
 * Checks when winning missions earns the reward skin. A mission list goes into
 * SkinCV::CheckMissionClearReward, which calls the grant function it is handed, and that function
 * buys the skin through the DigGameManager. The tests then compare the skin list, the coins and
 * the selected skin with their state before the check.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "catalogue/SkinCV.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

constexpr int kRewardSkin = 12;

// Lists missions 1 to unlocked, each marked as won if its number is in the set. Won(8, {1, 2, 3,
// 4, 5, 6, 8}) gives eight entries in which 7 is present but not won.
std::vector<TORVEXMission> Won(int unlocked, const std::set<int>& won) {
  std::vector<TORVEXMission> missions;
  for (int number = 1; number <= unlocked; ++number) missions.push_back({number, won.count(number) > 0});
  return missions;
}

// What the controller hands the check: the skin, bought for nothing and left unequipped.
std::function<void(int)> ControllerGrant(DigGameManager* manager, std::vector<int>* told = nullptr) {
  // Both pointers are captured as they are, so the manager and the list must outlive the returned
  // function.
  return [manager, told](int skin) {
    if (told != nullptr) told->push_back(skin);
    manager->BuySkin(skin, false);
  };
}

using MissionRewardTest = RecordFixture;

TEST_F(MissionRewardTest, RewardSkinNeedsEveryMissionOneToSevenWon) {
  struct Case {
    const char* name;
    std::vector<TORVEXMission> missions;
    bool granted;
  };
  // Mission 1 repeated seven times shows that seven won entries are not enough: the numbers 1 to 7
  // must each be there.
  const Case cases[] = {
      {"none unlocked", {}, false},
      {"1 to 6 and 8 won", Won(8, {1, 2, 3, 4, 5, 6, 8}), false},
      {"all but 7 won", Won(27, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), false},
      {"1 repeated seven times", std::vector<TORVEXMission>(7, TORVEXMission{1, true}), false},
      {"1 to 7 won", Won(7, {1, 2, 3, 4, 5, 6, 7}), true},
      {"1 to 7 won among more", Won(12, {1, 2, 3, 4, 5, 6, 7, 10}), true},
  };
  for (const Case& c : cases) {
    DigGameManager* manager = CreateManager();
    manager->DataLoad();
    manager->data.Coin = 3;
    const std::vector<TORVEXSkin> before = manager->data.skinList;
    manager->data.Missions = c.missions;

    std::vector<int> told;
    SkinCV::CheckMissionClearReward(*manager->data.Missions, ControllerGrant(manager, &told));

    EXPECT_EQ(told, c.granted ? std::vector<int>{kRewardSkin} : std::vector<int>{}) << c.name;
    // The expected list is the earlier one with the skin appended, so a lost, reordered or doubled
    // entry also fails.
    std::vector<TORVEXSkin> expected = before;
    if (c.granted) expected.push_back({kRewardSkin, TORVEXSkinState::NotEquip});
    EXPECT_EQ(manager->data.skinList, expected) << c.name;
    EXPECT_EQ(manager->SelectedSkinIndex(), 0) << c.name;
    EXPECT_EQ(manager->data.Coin, 3) << c.name;
    platform::Destroy(&manager->GetGameObject());
  }
}

TEST_F(MissionRewardTest, OwnedRewardSkinIsNotGrantedAgain) {
  DigGameManager* manager = CreateManager();
  manager->DataLoad();
  manager->data.Missions = Won(7, {1, 2, 3, 4, 5, 6, 7});
  SkinCV::CheckMissionClearReward(*manager->data.Missions, ControllerGrant(manager));
  // Without this the comparison below would also pass if neither call granted anything.
  ASSERT_TRUE(manager->IsExistSkin(kRewardSkin));
  const GameData once = manager->data;
  SkinCV::CheckMissionClearReward(*manager->data.Missions, ControllerGrant(manager));
  EXPECT_EQ(manager->data, once);
}

TEST_F(MissionRewardTest, WithoutAGrantNothingHappens) {
  ASSERT_EQ(DigGameManager::Instance(), nullptr);
  // Calling an empty std::function throws std::bad_function_call, so the check has to test it
  // first.
  EXPECT_NO_THROW(SkinCV::CheckMissionClearReward(Won(7, {1, 2, 3, 4, 5, 6, 7}), {}));
  EXPECT_FALSE(Store().HasKey(StoredKeys::kData));
}

}  // namespace
}  // namespace deepdrill
