/*
 * Drives the leaderboard panel in two ways: OnLoadRanking is given a rank and a player count
 * directly, while Initialize takes the path through the login state, the server time and the
 * manager's rank. Tests of the second kind set the device clock first, then create the manager,
 * then build the panel and call Initialize. Before one o'clock they expect a countdown, from one
 * o'clock on the rank. The top-ranker flag in UserRank is static state, so the tests set or read
 * it apart from the panel.
 */
#include "online/GamecenterLeaderboardUI.h"

#include <gtest/gtest.h>

#include <string>

#include "OnlineFixture.h"
#include "game/GameFiles.h"
#include "online/UserRank.h"
#include "platform/Canvas.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scenes/UiStartScreen.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::DateTime;
using platform::GameObject;

class GamecenterLeaderboardUITest : public test::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The expected texts below are exact, so the terms and the language must be in place before a
    // panel is built. A fatal failure here keeps the test body from running. English is chosen
    // anew for each test because the language test ends in Korean.
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
  }

  GameObject* Element(const std::string& name, GameObject* parent) {
    GameObject* go = Make(name, parent);
    go->AddComponent<platform::RectTransform>();
    return go;
  }
  platform::Text* Label(const std::string& name, GameObject* parent) {
    return Element(name, parent)->AddComponent<platform::Text>();
  }
  // The start screen's panel: a canvas with the rank line, the information part, the timer
  // and the two platform buttons.
  GamecenterLeaderboardUI* MakePanel() {
    // The canvas stands above the panel, and the parts are wired by hand to the panel's public
    // fields. No manager is made here, so a test that wants a rank creates one first.
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<platform::Canvas>();
    GameObject* root = Element("GamecenterLeaderboardUI", canvas);
    auto* panel = root->AddComponent<GamecenterLeaderboardUI>();
    GameObject* my = Element("Go_MyUI", root);
    panel->Go_MyUI = my;
    panel->Text_Rank = Label("Text_Rank", my);
    panel->Text_Name = Label("Text_Name", my);
    // A visible text to start from: the later check for an empty name would prove nothing if the
    // label had been blank all along.
    panel->Text_Name->SetText("placeholder");
    panel->Text_Score = Label("Text_Score", my);
    GameObject* info = Element("Go_InfoUI", root);
    panel->Go_InfoUI = info;
    panel->Text_TopRate = Label("Text_TopRate", info);
    // The position in Medals is the medal number that ShownMedal returns and the case tables
    // expect, so the order counts.
    for (int i = 0; i < 5; ++i) panel->Medals.push_back(Element("Medal" + std::to_string(i), info));
    panel->Go_GlowEffect = Element("Go_GlowEffect", info);
    GameObject* timer = Element("Go_TimerUI", root);
    panel->Go_TimerUI = timer;
    panel->Text_NextRefreshTimer = Label("Text_NextRefreshTimer", timer);
    panel->Go_IOSBtn = Element("Go_IOSBtn", root);
    panel->Go_AOSBtn = Element("Go_AOSBtn", root);
    // This frame passes before the caller starts the device clock, so it takes nothing off a
    // countdown.
    RunFrames(1);
    return panel;
  }
  // Gives the index of the one active medal, -1 when none is active and -2 when several are.
  // Comparing the result with one index therefore also checks that the other medals are hidden.
  static int ShownMedal(const GamecenterLeaderboardUI& panel) {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(panel.Medals.size()); ++i) {
      if (!panel.Medals[i]->ActiveSelf()) continue;
      if (shown != -1) return -2;  // more than one
      shown = i;
    }
    return shown;
  }
  // A logged-in manager whose player holds a rank (1 of 1).
  BackendManager* RankedManager() {
    BackendManager* manager = StartManager();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a pointer.
    EXPECT_TRUE(manager->isLoginSuccess);
    manager->ReportScore(12345);
    return manager;
  }
};

// The percentages fit (rank - 1) / (count - 1): 36 of 10001 gives 35 / 10000 = 0.35%, and 126 of
// 1001 gives 125 / 1000 = 12.5%. Rank 1 takes medal 0 even as the sole player, where that divisor
// would be zero. Up to 5% the medal is 1, up to 10% it is 2, and 11% already gives 3. At the last
// rank or beyond the rate is blank with medal 4.
TEST_F(GamecenterLeaderboardUITest, TopRateRule) {
  struct Case {
    int rank;
    int count;
    // The flag is set before each load because some cases expect it to change and others to stay.
    // The 6% and 50% cases start from true and must clear it; the last three, with a blank rate,
    // must leave it as it was.
    bool flagBefore;
    const char* text;
    int medal;
    bool flagAfter;
  };
  const Case cases[] = {
      {1, 1, false, "Top player!", 0, true},
      {1, 5000, false, "Top player!", 0, true},
      {2, 101, false, "Top 1%", 1, true},
      {6, 101, false, "Top 5%", 1, true},
      {7, 101, true, "Top 6%", 2, false},
      {11, 101, false, "Top 10%", 2, false},
      {12, 101, false, "Top 11%", 3, false},
      {51, 101, true, "Top 50%", 4, false},
      {36, 10001, false, "Top 0.35%", 1, true},
      {126, 1001, false, "Top 12.5%", 3, false},
      {101, 101, true, "", 4, true},
      {101, 101, false, "", 4, false},
      {300, 101, true, "", 4, true},
  };
  // One panel serves the whole table, so each load must also undo the medal, glow and texts of the
  // case before.
  GamecenterLeaderboardUI* panel = MakePanel();
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.rank) + " of " + std::to_string(c.count);
    UserRank::SetIsTopRanker(c.flagBefore);
    // Shows that a blank rate is really written: without this text, a label that was simply left
    // alone could pass.
    panel->Text_TopRate->SetText("stale");
    panel->OnLoadRanking(c.rank, c.count, 1234567, "ignored");
    EXPECT_EQ(panel->Text_TopRate->GetText(), c.text) << name;
    EXPECT_EQ(ShownMedal(*panel), c.medal) << name;
    EXPECT_EQ(panel->Go_GlowEffect->ActiveSelf(), c.medal == 0) << name;
    EXPECT_EQ(UserRank::IsTopRanker(), c.flagAfter) << name;
    EXPECT_EQ(panel->Text_Rank->GetText(), "Rank " + std::to_string(c.rank) + ".") << name;
    EXPECT_EQ(panel->Text_Score->GetText(), "1,234,567") << name;
    EXPECT_EQ(panel->Text_Name->GetText(), "") << name;
    EXPECT_TRUE(panel->Go_MyUI->ActiveSelf() && panel->Go_InfoUI->ActiveSelf()) << name;
  }
  // A four-digit rank checks the thousands separator in the rank line. The rate is 1233 / 4999 =
  // 24.67%, shown as 24.7.
  panel->OnLoadRanking(1234, 5000, 9, "");
  EXPECT_EQ(panel->Text_Rank->GetText(), "Rank 1,234.");
  EXPECT_EQ(panel->Text_TopRate->GetText(), "Top 24.7%");
  EXPECT_EQ(ShownMedal(*panel), 3);
  EXPECT_FALSE(panel->Go_IOSBtn->ActiveSelf());
  EXPECT_FALSE(panel->Go_AOSBtn->ActiveSelf());
}

TEST_F(GamecenterLeaderboardUITest, TheRankLinesReadInTheLanguageChosenLater) {
  struct Case {
    int rank;
    int count;
    const char* englishRank;
    const char* englishRate;
    const char* koreanRank;
    const char* koreanRate;
  };
  const Case cases[] = {
      {1, 1, "Rank 1.", "Top player!", "1위", "전체 1위!"},
      {1234, 5000, "Rank 1,234.", "Top 24.7%", "1,234위", "상위 24.7%"},
      {101, 101, "Rank 101.", "", "101위", ""},
  };
  GamecenterLeaderboardUI* panel = MakePanel();
  for (const Case& c : cases) {
    // The case before left the language at Korean, so the load has to be put back to English
    // first.
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    panel->OnLoadRanking(c.rank, c.count, 9, "");
    EXPECT_EQ(panel->Text_Rank->GetText(), c.englishRank);
    EXPECT_EQ(panel->Text_TopRate->GetText(), c.englishRate);
    // The options switch the language over the start screen, where the panel stands.
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("Korean"));
    // OnLoadRanking is not called again after the switch: the labels must follow the language by
    // themselves, with the rank and rate they already hold.
    EXPECT_EQ(panel->Text_Rank->GetText(), c.koreanRank);
    EXPECT_EQ(panel->Text_TopRate->GetText(), c.koreanRate) << "a blank line stays blank";
  }
}

TEST_F(GamecenterLeaderboardUITest, FromOneOClockTheRankLoadsAtOnce) {
  // Exactly 01:00:00 is the edge of the rule: it already counts as past the countdown.
  SetDeviceClock(DateTime::FromCivil(2026, 12, 22, 1, 0, 0));
  RankedManager();
  GamecenterLeaderboardUI* panel = MakePanel();
  // No frame runs between this call and the checks, so the rank must be on the panel when
  // Initialize returns.
  panel->Initialize(12345);
  EXPECT_FALSE(panel->Go_TimerUI->ActiveSelf());
  EXPECT_TRUE(panel->Go_MyUI->ActiveSelf());
  EXPECT_EQ(panel->Text_Rank->GetText(), "Rank 1.");
  EXPECT_EQ(panel->Text_Score->GetText(), "12,345");
  EXPECT_EQ(panel->Text_TopRate->GetText(), "Top player!");
  EXPECT_TRUE(UserRank::IsTopRanker());
}

TEST_F(GamecenterLeaderboardUITest, WithoutALoginThePanelStaysEmpty) {
  SetDeviceClock(DateTime::FromCivil(2026, 12, 22, 15, 0, 0));
  // StartManager is avoided on purpose, as it would settle the sign-in before the panel is set up.
  Make("BackendManager")->AddComponent<BackendManager>();  // not signed in yet
  GamecenterLeaderboardUI* panel = MakePanel();
  // Shown beforehand, so that finding it hidden proves Initialize hid it.
  panel->Go_MyUI->SetActive(true);
  panel->Initialize(0);
  EXPECT_FALSE(panel->Go_MyUI->ActiveSelf());
  EXPECT_FALSE(panel->Go_InfoUI->ActiveSelf());
  EXPECT_FALSE(panel->Go_TimerUI->ActiveSelf());
  EXPECT_FALSE(UserRank::IsTopRanker());
  // Lets the worker's pending answers arrive while the manager and the panel still exist.
  Settle();
}

TEST_F(GamecenterLeaderboardUITest, CountdownToOneOClockThenTheRank) {
  // The server clock is 11 minutes behind a fast device: the panel runs on server time.
  SetDeviceClock(DateTime::FromCivil(2026, 12, 22, 0, 41, 15));
  // The offset belongs to the backend's options, so this backend must be in place before the
  // manager signs in and works out the time gap.
  UseBackend(Options(-660.0));
  RankedManager();
  ASSERT_EQ(BackendManager::Instance()->TimeGap(), 660);
  GamecenterLeaderboardUI* panel = MakePanel();
  RunDeviceClock();
  // The device reads 00:41:15 and the gap is 660 seconds, so server time is 00:30:15 and 29
  // minutes 45 seconds remain until one o'clock. Using the device's own time would show 00:18:45.
  panel->Initialize(12345);
  EXPECT_TRUE(panel->Go_TimerUI->ActiveSelf());
  EXPECT_FALSE(panel->Go_InfoUI->ActiveSelf());
  EXPECT_EQ(panel->Text_NextRefreshTimer->GetText(), "00:29:45");
  RunSeconds(1.0);
  EXPECT_EQ(panel->Text_NextRefreshTimer->GetText(), "00:29:44");
  // Together with the second before, 1784.5 of the 1785 seconds have passed. Half a second
  // remains, and the label must still read 00:00:01 with the rank not yet loaded.
  RunSeconds(1783.5);
  EXPECT_EQ(panel->Text_NextRefreshTimer->GetText(), "00:00:01");
  EXPECT_TRUE(panel->Go_TimerUI->ActiveSelf());
  EXPECT_FALSE(panel->Go_InfoUI->ActiveSelf());
  RunSeconds(1.0);
  EXPECT_FALSE(panel->Go_TimerUI->ActiveSelf());
  EXPECT_TRUE(panel->Go_InfoUI->ActiveSelf());
  EXPECT_EQ(panel->Text_Rank->GetText(), "Rank 1.");
}

TEST_F(GamecenterLeaderboardUITest, ARestartAfterOneOClockLoadsTheRankAtOnce) {
  struct Case {
    const char* name;
    // Plain function pointers are enough: the lambdas in the table capture nothing and get the
    // panel and the engine as arguments.
    void (*leave)(GamecenterLeaderboardUI&, platform::Engine&);
    void (*come_back)(GamecenterLeaderboardUI&, platform::Engine&);
  };
  const Case cases[] = {
      {"panel hidden and shown", [](GamecenterLeaderboardUI& p, platform::Engine&) { p.GetGameObject().SetActive(false); },
       [](GamecenterLeaderboardUI& p, platform::Engine&) { p.GetGameObject().SetActive(true); }},
      {"application paused and resumed", [](GamecenterLeaderboardUI&, platform::Engine& e) { e.SetApplicationPaused(true); },
       [](GamecenterLeaderboardUI&, platform::Engine& e) { e.SetApplicationPaused(false); }},
  };
  SetDeviceClock(DateTime::FromCivil(2026, 12, 22, 0, 59, 0));
  RankedManager();
  for (const Case& c : cases) {
    GamecenterLeaderboardUI* panel = MakePanel();
    RunDeviceClock();
    panel->Initialize(12345);
    RunSeconds(2.0);
    ASSERT_EQ(panel->Text_NextRefreshTimer->GetText(), "00:00:58") << c.name;
    c.leave(*panel, GetEngine());
    // The clock goes from 00:59:02 to 01:01:02 while the panel is away, so one o'clock passes
    // without the countdown seeing it.
    RunSeconds(120.0);
    EXPECT_EQ(panel->Text_NextRefreshTimer->GetText(), "00:00:58") << c.name << ": stopped while away";
    EXPECT_FALSE(panel->Go_InfoUI->ActiveSelf()) << c.name;
    // The checks follow without a frame in between: coming back must itself compare the time anew
    // and load the rank, not resume at 58 seconds.
    c.come_back(*panel, GetEngine());
    EXPECT_FALSE(panel->Go_TimerUI->ActiveSelf()) << c.name;
    EXPECT_TRUE(panel->Go_InfoUI->ActiveSelf()) << c.name;
    EXPECT_EQ(panel->Text_Rank->GetText(), "Rank 1.") << c.name;
    platform::Destroy(&panel->GetGameObject());
    // Also stops the clock, so the next case builds its panel at a standing 00:59:00 and starts
    // the countdown from a full minute.
    SetDeviceClock(DateTime::FromCivil(2026, 12, 22, 0, 59, 0));
    RunFrames(1);
  }
}

TEST_F(GamecenterLeaderboardUITest, ThePanelOfTheStartScreenAsksForTheRankOncePerSetUp) {
  // Built as the game scene builds it, its components woken when the build is done; then
  // set up as the start screen does, at noon and in the last seconds before one o'clock.
  struct Case {
    int hour;
    int minute;
    int second;
    int loadsAtOnce;
  };
  RankedManager();
  for (const Case c : {Case{12, 0, 0, 1}, Case{0, 59, 58, 0}}) {
    const std::string name = std::to_string(c.hour) + ":" + std::to_string(c.minute);
    SetDeviceClock(DateTime::FromCivil(2026, 12, 22, c.hour, c.minute, c.second));
    // The log keeps growing over both cases and the manager's start, so loads are counted as the
    // difference from here.
    const int before = log_.Count("load score.");
    StartUI* start = nullptr;
    GameObject* canvas = nullptr;
    {
      // The inner block ends the build scope before Initialize is called, so the panel is set up
      // after its components have woken.
      platform::Engine::BuildScope scope(GetEngine());
      canvas = Make("Canvas");
      canvas->AddComponent<platform::Canvas>();
      start = BuildStartScreen(*Element("Screen", canvas));
    }
    GamecenterLeaderboardUI* panel = start->leaderboardUI.Get();
    panel->Initialize(0);
    EXPECT_EQ(log_.Count("load score.") - before, c.loadsAtOnce) << name;
    // The device clock is never started in this test and still reads 0:59:58. The load expected
    // within these three seconds must therefore come from the countdown running on game time. At
    // noon the same wait must add no second load.
    RunSeconds(3.0);
    EXPECT_EQ(log_.Count("load score.") - before, 1) << name;
    EXPECT_TRUE(panel->Go_InfoUI->ActiveSelf()) << name;

    // Away to another screen and back: the rank shown stands.
    start->GetGameObject().SetActive(false);
    RunFrames(1);
    start->GetGameObject().SetActive(true);
    RunSeconds(2.0);
    // In the second case the clock still reads before one o'clock when the screen returns, yet
    // neither a new countdown nor another load may follow.
    EXPECT_EQ(log_.Count("load score.") - before, 1) << name;
    // The old panel has to go before the next case, or its loads could be counted with the new
    // one's.
    platform::Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(GamecenterLeaderboardUITest, UserRankReportsThroughTheManager) {
  // StartManager reports no score, unlike RankedManager, so 77 is the first score of this player.
  BackendManager* manager = StartManager();
  UserRank::ReportScore(77);
  const std::string row = Stored("reportscore_indate");
  ASSERT_FALSE(row.empty());
  int score = 0;
  // The callback writes to a local variable by reference and the check follows at once, so the
  // answer must come before LoadScore returns.
  manager->LoadScore([&score](int, int, int s, std::string) { score = s; });
  EXPECT_EQ(score, 77);
}

}  // namespace
}  // namespace deepdrill
