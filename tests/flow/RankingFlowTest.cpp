// The ranking panel of the start screen through the real scenes: what it shows in the first
// hour of the day and after it.

#include <string>

#include "flow/FlowFixture.h"
#include "online/GamecenterLeaderboardUI.h"
#include "platform/Text.h"
#include "ui/StartUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

class RankingFlowTest : public test::FlowFixture {
 protected:
  static GamecenterLeaderboardUI* Board() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->startUI ? ui->startUI->leaderboardUI.Get() : nullptr;
  }
};

TEST_F(RankingFlowTest, InTheFirstHourOnlyTheTimerShowsAndAfterItNoEmptyRankLine) {
  // A fresh player holds no rank: once the timer is done there is nothing to show.
  SetNow(At(3, 15, 0, 59, 50));
  Boot();
  GamecenterLeaderboardUI* board = Board();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(Shown(board->Go_TimerUI.Get()));
  EXPECT_FALSE(Shown(board->Go_MyUI.Get())) << "an empty rank line lies under the timer";
  ASSERT_TRUE(RunUntil([board] { return !Shown(board->Go_TimerUI.Get()); }, 15.0)) << "the timer never ended";
  RunFrames(2);
  EXPECT_FALSE(Shown(board->Go_MyUI.Get())) << "an empty rank line is left where the timer was";
  EXPECT_FALSE(Shown(board->Go_InfoUI.Get()));
}

}  // namespace
}  // namespace deepdrill
