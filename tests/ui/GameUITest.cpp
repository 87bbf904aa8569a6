// The in-game HUD: the low-HP warning, the progress bar, the mission line and its place
// beside the countdown, and the level labels of a stage-ladder run.

#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "catalogue/MissionCV.h"
#include "game/DigGameTimer.h"
#include "game/Setting.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "ui/MissionGameUI.h"
#include "ui/ProgressBarUI.h"

namespace deepdrill {
namespace {

// The four colours differ from one another, so a check can tell waiting from complete and the
// label from the bar.
constexpr platform::Color kWaitText{0.5f, 0.5f, 0.5f, 1.0f};
constexpr platform::Color kCompleteText{1.0f, 0.8f, 0.0f, 1.0f};
constexpr platform::Color kWaitBar{0.2f, 0.2f, 0.2f, 1.0f};
constexpr platform::Color kCompleteBar{0.0f, 1.0f, 0.3f, 1.0f};
constexpr float kMissionTextX = 40.0f;

// Builds the HUD by hand and wires its parts straight into GameUI's fields. Tests then drive it
// through Initialize and the setters and read the results from the widgets themselves.
class GameUITest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // GameUI is added before its fields can be set, yet takes the animator from Go_HPAlert when it
    // is made. The scope spans the whole wiring, so that Go_HPAlert, assigned last, is in place by
    // then.
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* canvas = MakeCanvas();
    platform::GameObject* hud = MakeRect("GameUI", canvas);
    ui_ = hud->AddComponent<GameUI>();
    ui_->Text_CurLevel = MakeText("Text_CurLevel", hud);
    ui_->Text_NextLevel = MakeText("Text_NextLevel", hud);
    ui_->Text_CurScore = MakeText("Text_CurScore", hud);

    platform::GameObject* bar = MakeRect("Progress", hud);
    progress_ = bar->AddComponent<ProgressBarUI>();
    progress_->mask = MakeRect("mask", bar)->AddComponent<platform::Image>();
    // The bar and the HUD share this label: Initialize writes the next level into it, while the
    // bar colours it.
    progress_->nextLevelText = ui_->Text_NextLevel;
    progress_->nextLevelImage = MakeRect("nextLevelImage", bar)->AddComponent<platform::Image>();
    progress_->waitTextColor = kWaitText;
    progress_->completeTextColor = kCompleteText;
    progress_->waitProgressColor = kWaitBar;
    progress_->completeProgressColor = kCompleteBar;
    ui_->Progress = progress_;

    platform::GameObject* line = MakeRect("missionText", hud, {kMissionTextX, 500.0f});
    mission_ = line->AddComponent<MissionGameUI>();
    mission_->missionText = line->AddComponent<platform::Text>();
    ui_->missionText = mission_;

    platform::GameObject* clock = MakeRect("timer", hud, {200.0f, 500.0f});
    timer_ = clock->AddComponent<DigGameTimer>();
    timer_->txt = clock->AddComponent<platform::Text>();
    ui_->timer = timer_;

    platform::GameObject* alert = MakeRect("Go_HPAlert", hud);
    alert->AddComponent<platform::Animator>();
    ui_->Go_HPAlert = alert;
  }

  // The default goal of 100 makes a depth read as a percentage of the bar, and 20 hit points lie
  // above the alert limit, so a plain start shows no warning.
  void StartLadderRun(int startHP = 20, int curLevel = 0, float fullDistance = 100.0f) {
    ui_->Initialize(false, startHP, curLevel, fullDistance, 0, CurMissionUIType::none, "");
  }
  // A mission has no depth goal here, hence the fullDistance of 0. A limitSecond of 0 means no
  // countdown.
  void StartMission(int limitSecond, CurMissionUIType type = CurMissionUIType::score, std::string mark = "{0}/70") {
    ui_->Initialize(true, 20, 0, 0.0f, limitSecond, type, std::move(mark));
  }
  bool AlertShown() const { return ui_->Go_HPAlert->ActiveSelf(); }

  GameUI* ui_ = nullptr;
  ProgressBarUI* progress_ = nullptr;
  MissionGameUI* mission_ = nullptr;
  DigGameTimer* timer_ = nullptr;
};

TEST_F(GameUITest, TheAlertAnimatorIsTakenFromTheWarningWhenTheHudIsMade) {
  // SetUp never assigns HPAlert, so a set value can only have come from the HUD's own start-up.
  ASSERT_TRUE(ui_->HPAlert);
  EXPECT_EQ(ui_->HPAlert.Get(), ui_->Go_HPAlert->GetComponent<platform::Animator>());
}

TEST_F(GameUITest, TheLowHPWarningFollowsTheHitPointsTheOptionAndTheMode) {
  struct Case {
    const char* name;
    int hp;
    bool optionOn;
    bool mission;
    bool shown;
    float speed;  // looked at only when shown
  };
  // The limits are inclusive from above: 10 shows the warning at speed 1, 5 still has speed 1, and
  // 4 doubles it. At 0 the warning goes, and the fever value of 100000 is hidden simply for lying
  // above 10.
  const Case cases[] = {
      {"above the alert HP", 11, true, false, false, 0.0f},
      {"at the alert HP", 10, true, false, true, 1.0f},
      {"at half the alert HP", 5, true, false, true, 1.0f},
      {"below half", 4, true, false, true, 2.0f},
      {"one left", 1, true, false, true, 2.0f},
      {"no HP", 0, true, false, false, 0.0f},
      {"fever value", 100000, true, false, false, 0.0f},
      {"option off", 5, false, false, false, 0.0f},
      {"mission", 5, true, true, false, 0.0f},
  };
  for (const Case& c : cases) {
    // Set before the start, because a ladder run already applies the warning for its starting hit
    // points.
    Setting::SetLowHPAlert(c.optionOn);
    if (c.mission) {
      StartMission(0);
    } else {
      StartLadderRun();
    }
    // Each ladder case starts from the other state, so leaving it alone fails; a mission
    // starts with the warning hidden and must keep it so.
    if (!c.mission) ui_->Go_HPAlert->SetActive(!c.shown);
    // Neither expected speed is 0, so a match proves that SetHPAlert wrote the speed in this case.
    ui_->HPAlert->speed = 0.0f;
    ui_->SetHPAlert(c.hp);
    EXPECT_EQ(AlertShown(), c.shown) << c.name;
    if (c.shown) {
      EXPECT_FLOAT_EQ(ui_->HPAlert->speed, c.speed) << c.name;
    }
  }
}

TEST_F(GameUITest, ALadderRunStartsWithTheWarningOfItsStartHP) {
  Setting::SetLowHPAlert(true);
  // Hidden first, so that Initialize itself has to show it. Three hit points are below half of 10,
  // which also asks for the double speed; the second start with 20 must take the warning away
  // again.
  ui_->Go_HPAlert->SetActive(false);
  StartLadderRun(/*startHP=*/3);
  EXPECT_TRUE(AlertShown());
  EXPECT_FLOAT_EQ(ui_->HPAlert->speed, 2.0f);
  StartLadderRun(/*startHP=*/20);
  EXPECT_FALSE(AlertShown());
}

TEST_F(GameUITest, TheProgressBarClampsTheDepthAndSwitchesColoursAtTheGoal) {
  StartLadderRun(20, 0, 100.0f);
  EXPECT_FLOAT_EQ(progress_->mask->fillAmount, 0.0f) << "a run starts with an empty bar";
  struct Case {
    float depth;
    float fill;
    bool complete;
  };
  // Against a goal of 100, depth 99 fills 0.99 and keeps the waiting colours, while 100 switches
  // them. Depths outside 0 to 100 are clamped to an empty or a full bar. The order matters: the
  // last case drops back from a completed bar.
  const Case cases[] = {
      {-5.0f, 0.0f, false}, {50.0f, 0.5f, false}, {99.0f, 0.99f, false}, {100.0f, 1.0f, true}, {250.0f, 1.0f, true},
      {10.0f, 0.1f, false},  // back below the goal: the colours go back too
  };
  for (const Case& c : cases) {
    ui_->SetProgress(c.depth);
    EXPECT_NEAR(progress_->mask->fillAmount, c.fill, 1e-5f) << "depth " << c.depth;
    EXPECT_EQ(progress_->nextLevelText->GetColor(), c.complete ? kCompleteText : kWaitText) << "depth " << c.depth;
    EXPECT_EQ(progress_->nextLevelImage->GetColor(), c.complete ? kCompleteBar : kWaitBar) << "depth " << c.depth;
  }
}

TEST_F(GameUITest, AFieldRescaledBelowTheDrillKeepsTheBarAndFillsItAtTheNewGoal) {
  StartLadderRun(20, 0, 100.0f);
  ui_->SetProgress(40.0f);
  ASSERT_NEAR(progress_->mask->fillAmount, 0.4f, 1e-5f);
  // The rest of the way below 40 grows by half: the goal now lies at 40 + 60 x 1.5 = 130.
  ui_->RescaleStage(40.0f, 1.5f);
  EXPECT_NEAR(ui_->fullDistance, 130.0f, 1e-4f);
  struct Case {
    float depth;
    float fill;
  };
  // The bar keeps 0.4 at depth 40 and spreads the other 0.6 over the 90 units left: 85 gives 0.4 +
  // 45/90 x 0.6 = 0.7. A plain depth over goal would give 0.31 at 40 and make the bar jump back.
  const Case cases[] = {{40.0f, 0.4f}, {85.0f, 0.7f}, {130.0f, 1.0f}};
  for (const Case& c : cases) {
    ui_->SetProgress(c.depth);
    EXPECT_NEAR(progress_->mask->fillAmount, c.fill, 1e-5f) << "depth " << c.depth;
  }
  // Shrunk again from 85: the goal at 85 + 45 x 0.5, the bar still at 0.7 there.
  ui_->RescaleStage(85.0f, 0.5f);
  ui_->SetProgress(85.0f);
  EXPECT_NEAR(progress_->mask->fillAmount, 0.7f, 1e-5f);
  ui_->SetProgress(107.5f);
  EXPECT_NEAR(progress_->mask->fillAmount, 1.0f, 1e-5f);
  // The next run measures from the top again.
  StartLadderRun(20, 0, 100.0f);
  ui_->SetProgress(50.0f);
  EXPECT_NEAR(progress_->mask->fillAmount, 0.5f, 1e-5f);
}

TEST_F(GameUITest, TheBarItselfNeverFillsPastFull) {
  // Calls the bar directly, without GameUI in between, so the limit has to hold in the bar as
  // well.
  progress_->SetProgress(3.0f);
  EXPECT_FLOAT_EQ(progress_->mask->fillAmount, 1.0f);
  EXPECT_EQ(progress_->nextLevelImage->GetColor(), kCompleteBar);
}

TEST_F(GameUITest, AHiddenBarIgnoresTheDepth) {
  StartMission(0);
  ASSERT_FALSE(progress_->GetGameObject().ActiveSelf());
  // A fill that is neither empty nor full, so that a write from the clamped depth would show.
  progress_->mask->fillAmount = 0.25f;
  ui_->SetProgress(1000.0f);
  EXPECT_FLOAT_EQ(progress_->mask->fillAmount, 0.25f);
}

TEST_F(GameUITest, ALadderRunShowsTheLevelPlayedAndTheNextAndTheScore) {
  // curLevel counts from 0 and the labels from 1, so 3 is shown as level 4 with 5 to come.
  StartLadderRun(20, /*curLevel=*/3);
  EXPECT_EQ(ui_->Text_CurLevel->GetText(), "4");
  EXPECT_EQ(ui_->Text_NextLevel->GetText(), "5");
  EXPECT_TRUE(progress_->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui_->Text_CurScore->GetGameObject().ActiveSelf());
  EXPECT_FALSE(mission_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(timer_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ui_->_MissionMode);
  ui_->SetScore(1234567);
  EXPECT_EQ(ui_->Text_CurScore->GetText(), "1,234,567");
}

TEST_F(GameUITest, AMissionShowsItsLineAndCountdownInsteadOfTheBarAndScore) {
  // Switched off first, so that finding it active proves that Initialize turned it on. The 90
  // seconds then read as 01:30.
  timer_->GetGameObject().SetActive(false);
  StartMission(90, CurMissionUIType::score, "{0}/70");
  EXPECT_TRUE(timer_->GetGameObject().ActiveSelf());
  EXPECT_EQ(timer_->txt->GetText(), "01:30");
  EXPECT_TRUE(ui_->_MissionMode);
  EXPECT_FALSE(progress_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ui_->Text_CurScore->GetGameObject().ActiveSelf());
  EXPECT_TRUE(mission_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(AlertShown());
  EXPECT_EQ(mission_->myUIType, CurMissionUIType::score);
  // The mark is stored with its placeholder; the number goes in later, when the character reports
  // its values.
  EXPECT_EQ(mission_->MarkText, "{0}/70");
}

TEST_F(GameUITest, OnlyATimeLimitMovesTheMissionLineBesideTheCountdown) {
  struct Case {
    int limitSecond;
    float x;
  };
  // The limit of 60 moves the line from 40 to 40 - 220 = -180. Both 0 and -1 count as no limit and
  // leave it alone.
  for (const Case c : {Case{60, kMissionTextX - 220.0f}, Case{0, kMissionTextX}, Case{-1, kMissionTextX}}) {
    // Put back for each case, so that a shift from the case before cannot carry over into this
    // one.
    mission_->GetTransform().SetLocalPosition({kMissionTextX, 500.0f, 0.0f});
    StartMission(c.limitSecond);
    EXPECT_FLOAT_EQ(mission_->GetTransform().LocalPosition().x, c.x) << "limit " << c.limitSecond;
    EXPECT_FLOAT_EQ(mission_->GetTransform().LocalPosition().y, 500.0f) << "limit " << c.limitSecond;
  }
}

TEST_F(GameUITest, TheMissionLineFillsTheValueItsGoalFollows) {
  struct Case {
    CurMissionUIType type;
    const char* mark;
    const char* text;
  };
  // The character reports 50 m, score 35 and 9 HP.
  const Case cases[] = {
      {CurMissionUIType::score, "{0}/70", "35/70"},
      {CurMissionUIType::distance, "{0}m/100m", "50m/100m"},
      {CurMissionUIType::hp, "{0}/30", "9/30"},
      {CurMissionUIType::die, "Die: {0}", "Die: 9"},
      {CurMissionUIType::none, "", ""},
      {CurMissionUIType::none, "{0}", "0"},
  };
  for (const Case& c : cases) {
    // Old text that Initialize must clear, since otherwise the line of the last mission would
    // stand until the first report.
    mission_->missionText->SetText("stale");
    mission_->Initialize(c.type, c.mark);
    EXPECT_EQ(mission_->missionText->GetText(), "") << c.mark << ": emptied until the first value";
    mission_->MissionValueCallback(50, 35, 9);
    EXPECT_EQ(mission_->missionText->GetText(), c.text) << c.mark;
  }
}

// The line each kind of goal shows while the character reports 50 m, score 35 and 9 HP.
std::string LineFor(CurMissionUIType goal, int maxValue) {
  // The expected line is spelled out here and not taken from MissionCV::GetMarkText, so a wrong
  // mark cannot agree with itself.
  const std::string goalText = std::to_string(maxValue);
  switch (goal) {
    case CurMissionUIType::distance: return "50m/" + goalText + "m";
    case CurMissionUIType::score: return "35/" + goalText;
    case CurMissionUIType::hp: return "9/" + goalText;
    case CurMissionUIType::die: return "Die: 9";
    case CurMissionUIType::none: return "";
  }
  // Reached only with a value outside the listed goals. The result matches none of the lines
  // above, so such a row fails instead of passing unnoticed.
  return "?";
}

TEST_F(GameUITest, EveryMissionShowsTheLineOfItsOwnGoal) {
  std::vector<MissionInformation> rows(MissionCV::missions.begin(), MissionCV::missions.end());
  // A mission given another goal shows that goal's line, the metres going with the distance.
  for (CurMissionUIType goal : {CurMissionUIType::score, CurMissionUIType::hp, CurMissionUIType::die,
                                CurMissionUIType::none}) {
    // A copy, so changing its goal leaves the catalogue as it was. It keeps the MaxValue of
    // mission 6, which the lines for score and hp then show.
    MissionInformation regoaled = MissionCV::GetMission(6);
    regoaled.missionUIType = goal;
    rows.push_back(regoaled);
  }
  for (const MissionInformation& row : rows) {
    // Names the goal as well as the number, because the altered rows all carry the number 6.
    SCOPED_TRACE("mission " + std::to_string(row.number) + " goal " +
                 std::to_string(static_cast<int>(row.missionUIType)));
    // Takes the whole path of a mark: the catalogue builds it, the HUD hands it to the mission
    // line, and the report below fills it in.
    StartMission(row.time, row.missionUIType, MissionCV::GetMarkText(row));
    mission_->MissionValueCallback(50, 35, 9);
    EXPECT_EQ(mission_->missionText->GetText(), LineFor(row.missionUIType, row.MaxValue));
  }
}

}  // namespace
}  // namespace deepdrill
