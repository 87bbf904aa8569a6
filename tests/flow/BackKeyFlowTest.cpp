// The back key through the real scenes: it closes the top popup first and the one under
// it next, then asks whether to quit and closes that question again, and during a run it
// pauses.

#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "game/CV.h"
#include "game/Setting.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_StarRate.h"

namespace deepdrill {
namespace {

class BackKeyFlowTest : public test::FlowFixture {
 protected:
  static bool RatingOpen() { return platform::FindObjectOfType<Popup_StarRate>() != nullptr; }
  static bool SkinPopupOpen() { return platform::FindObjectOfType<Popup_GetSkin>() != nullptr; }
  // One accepted press: the manager takes one press in each of its waits.
  void PressBackOnce() {
    RunSeconds(BackButtonManager::Instance()->delay + 0.05);
    PressBack();
    RunFrames(2);
  }
};

TEST_F(BackKeyFlowTest, BackClosesTheTopPopupThenTheOneUnderItThenAsksToQuit) {
  // The start-up opens two popups: the clock warning, and above it the rating request of
  // the third play. The gap is the one the online sign-in measures during the splash.
  UseBackend(DigGameManager::kDeviceTimeToleranceSec + 60.0);
  Setting::GameContinuousPlayingCount = CV::ShowAppRateGamePlayCount;
  Boot();
  ASSERT_TRUE(RatingOpen());
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Check Your Clock"});

  PressBackOnce();
  EXPECT_FALSE(RatingOpen()) << "the top one goes first";
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Check Your Clock"});

  PressBackOnce();
  EXPECT_TRUE(MessageTitles().empty());
  BackButtonManager* back = BackButtonManager::Instance();
  EXPECT_TRUE(back->DIC_BACKBTN.empty());

  PressBackOnce();
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Quit Game"}) << "nothing left to close: quit?";
  EXPECT_TRUE(back->IsQuitMessage);

  PressBackOnce();
  EXPECT_TRUE(MessageTitles().empty()) << "a second press closes the question";
  EXPECT_FALSE(back->IsQuitMessage);
  EXPECT_NE(Manager(), nullptr) << "and the game goes on";
}

TEST_F(BackKeyFlowTest, OfTwoPopupsOpenedInOneFrameTheOneDrawnOnTopClosesFirst) {
  // The third play of a player who has won missions 1 to 7: the rating request opens, and
  // in the same frame the reward skin's popup over it.
  GameData data;
  std::vector<TORVEXMission> missions;
  for (int number = 1; number <= 8; ++number) missions.push_back({number, number <= 7});
  data.Missions = missions;
  data.LastAddedMission = "20260314000000";
  StoreRecord(data);
  Setting::GameContinuousPlayingCount = CV::ShowAppRateGamePlayCount;
  Boot();
  ASSERT_TRUE(RatingOpen());
  ASSERT_TRUE(SkinPopupOpen());
  UIManager* ui = UIManager::Instance();
  const platform::Transform& popups = ui->Tf_PopupParent->GetTransform();
  ASSERT_EQ(popups.ChildCount(), 2);
  ASSERT_NE(popups.GetChild(1)->GetGameObject().GetComponentInChildren<Popup_GetSkin>(), nullptr) << "drawn last, on top";

  PressBackOnce();
  EXPECT_FALSE(SkinPopupOpen()) << "the one on top goes first";
  EXPECT_TRUE(RatingOpen());

  PressBackOnce();
  EXPECT_FALSE(RatingOpen());
  EXPECT_TRUE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
}

TEST_F(BackKeyFlowTest, TheQuitQuestionSaysNoWithAButtonItShows) {
  Boot();
  PressBackOnce();
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Quit Game"});
  const Popup_Message* question = platform::FindObjectOfType<Popup_Message>();
  ASSERT_TRUE(question->Text_CancelBtn);
  EXPECT_EQ(question->Text_CancelBtn->text, "Cancel") << "a way to say no that the player can read";

  ASSERT_TRUE(Tap("Cancel"));
  EXPECT_TRUE(MessageTitles().empty());
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage);
  EXPECT_NE(Manager(), nullptr) << "and the game goes on";

  PressBackOnce();
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Quit Game"}) << "the key asks again";
}

TEST_F(BackKeyFlowTest, TwoPressesWithinTheDelayActOnce) {
  Boot();
  RunSeconds(BackButtonManager::Instance()->delay);
  PressBack();
  PressBack();
  RunFrames(2);
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Quit Game"}) << "the second press did not close it";
}

TEST_F(BackKeyFlowTest, BackDuringARunPausesItInsteadOfAskingToQuit) {
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  PressBackOnce();
  EXPECT_TRUE(MessageTitles().empty());
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage);
  EXPECT_TRUE(Manager()->IsGame);
  EXPECT_TRUE(Manager()->IsPause);
  EXPECT_TRUE(ScriptRunner::TapPoint("Resume").has_value());
}

}  // namespace
}  // namespace deepdrill
