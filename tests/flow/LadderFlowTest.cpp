// The stage ladder climbed a long way by the built-in player: however fast the drill gets
// with its wins and with fever, every stage still ends in its level-clear screen.

#include <cstdint>
#include <string>

#include "flow/FlowFixture.h"
#include "platform/Random.h"

namespace deepdrill {
namespace {

class LadderFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  static constexpr int kClears = 60;
  // Far beyond what sixty stages and their screens take (some 37 minutes of play).
  static constexpr double kLadderLimitSec = 90.0 * 60.0;
};

TEST_P(LadderFlowTest, ThePlayerClearsSixtyStagesInARow) {
  platform::Random::Seed(GetParam());
  Boot();
  StartPlayer();
  // The sixtieth clear has gone through its level-clear screen once the next run starts.
  const bool climbed = RunUntil([this] { return Played().runsStarted > kClears || Played().giveUps > 0; },
                                kLadderLimitSec);
  const AutoPlayer::Stats played = Played();
  ASSERT_TRUE(climbed) << played.clears << " clears; the last stage never ended";
  EXPECT_EQ(played.giveUps, 0);
  EXPECT_GE(played.clears, kClears);
  EXPECT_EQ(Logged("ContinousSuccess" + std::to_string(kClears)), 1);
  EXPECT_EQ(Logged("GameFail"), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LadderFlowTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace deepdrill
