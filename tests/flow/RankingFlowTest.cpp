// The ranking panel of the start screen through the real scenes: what it shows in the first
// hour of the day and after it, and that it shows the best score the start screen shows,
// whenever the login lands.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "flow/FlowFixture.h"
#include "online/BackendManager.h"
#include "online/ForwardingBackend.h"
#include "online/GamecenterLeaderboardUI.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "ui/StartUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// The online service with its sign-in answers held back until the test lets them through,
// as a slow network delivers them after the start screen is up.
class LateSignIn final : public test::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;

  void CustomSignUp(std::string id, std::string pw, std::string extra, Completion done) override {
    inner_->CustomSignUp(std::move(id), std::move(pw), std::move(extra), Hold(std::move(done)));
  }
  void CustomLogin(std::string id, std::string pw, std::string extra, Completion done) override {
    inner_->CustomLogin(std::move(id), std::move(pw), std::move(extra), Hold(std::move(done)));
  }
  /// Delivers the answers held so far and every later one at once.
  void Release() {
    std::vector<std::function<void()>> held;
    {
      std::lock_guard lock(mutex_);
      released_ = true;
      held.swap(held_);
    }
    for (const auto& answer : held) answer();
  }

 private:
  Completion Hold(Completion done) {
    return [this, done = std::move(done)](BackendResult result) {
      std::unique_lock lock(mutex_);
      if (released_) {
        lock.unlock();
        done(std::move(result));
        return;
      }
      held_.push_back([done, result = std::move(result)] { done(result); });
    };
  }

  std::mutex mutex_;
  bool released_ = false;
  std::vector<std::function<void()>> held_;
};

class RankingFlowTest : public test::FlowFixture {
 protected:
  static GamecenterLeaderboardUI* Board() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->startUI ? ui->startUI->leaderboardUI.Get() : nullptr;
  }
  static std::string ShownBest() { return UIManager::Instance()->startUI->Text_BestScore->text; }
  // The score of the rank line, empty while the line is hidden.
  static std::string ShownRankScore() {
    GamecenterLeaderboardUI* board = Board();
    return board != nullptr && Shown(board->Go_MyUI.Get()) ? board->Text_Score->text : std::string();
  }
  // The next start answers its sign-in only when the returned service is released.
  std::shared_ptr<LateSignIn> HoldNextSignIn() {
    auto late = std::make_shared<LateSignIn>(Backend());
    platform::BackendClient::SetDefault(late);
    return late;
  }
  void Release(LateSignIn& late) {
    late.Release();
    RunFrames(5);
  }

  void ExpectMissedBestCaughtUp(bool lateLogin) {
    GameData record;
    record.BestScore = 3;
    StoreRecord(record);
    Boot();
    // As on every way back to the start screen.
    Manager()->DataSave(true);
    StartPlayer();
    const int stage = Manager()->data.Stage;
    ASSERT_TRUE(RunUntil([stage] { return Manager()->data.Stage > stage; })) << "no level was cleared";
    const int best = Manager()->data.BestScore;
    ASSERT_GT(best, 3);
    const std::string bestText = platform::FormatNumber(best, "N0");

    Relaunch();
    std::shared_ptr<LateSignIn> held = lateLogin ? HoldNextSignIn() : nullptr;
    Boot();
    EXPECT_EQ(ShownBest(), bestText);
    if (held) {
      EXPECT_EQ(ShownRankScore(), "") << "no rank before the login";
      Release(*held);
    }
    EXPECT_EQ(ShownRankScore(), bestText) << "the rank line shows a score the start screen does not";
    EXPECT_EQ(ShownBest(), bestText);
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

// A level clear saves a new best but reports it only on the way back to the start screen;
// closing the game on the level-clear screen leaves the ranking behind the record. At the
// next start the start screen's best and its rank line agree, whether the login lands
// during the splash or only once the start screen is up.
TEST_F(RankingFlowTest, ABestTheRankingMissedIsReportedAtALoginDuringTheSplash) { ExpectMissedBestCaughtUp(false); }

TEST_F(RankingFlowTest, ABestTheRankingMissedIsReportedAtALoginAfterTheStartScreen) { ExpectMissedBestCaughtUp(true); }

// After a reinstall the ranking holds the best the record lost. A login that lands once the
// start screen is up still shows it there.
TEST_F(RankingFlowTest, TheRankingsBestReachesAStartScreenAlreadyUp) {
  GameData record;
  record.BestScore = 4321;
  StoreRecord(record);
  Boot();
  Manager()->DataSave(true);

  // The store goes with the game; the device and the online service stay.
  const nlohmann::ordered_json stored = Store().ToJson();
  for (const auto& [key, value] : stored.items()) Store().DeleteKey(key);
  Relaunch();
  std::shared_ptr<LateSignIn> held = HoldNextSignIn();
  Boot();
  EXPECT_EQ(ShownBest(), "") << "a fresh record";
  Release(*held);
  EXPECT_EQ(ShownBest(), "4,321");
  EXPECT_EQ(ShownRankScore(), "4,321");
  EXPECT_EQ(Manager()->data.BestScore, 4321);
}

}  // namespace
}  // namespace deepdrill
