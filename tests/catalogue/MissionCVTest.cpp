/*
 * Checks the mission table and the answers derived from it: lookup by number, win rule, HUD mark,
 * title and description. The expected goals are written out by hand, so a wrong goal in a row
 * cannot confirm itself. Tests of the numbers run plainly, while those that check term wording use
 * a fixture with the engine running and must load terms and choose a language first. Questions can
 * be asked by mission number or with a row, and the two forms are compared with each other.
 */
#include "catalogue/MissionCV.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "game/GameFiles.h"
#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {
namespace {

using platform::Localization;

enum class Counter { Distance, Score, Hp };

// The threshold is the lowest winning value: for {1, Score, 70} a score of 70 wins and 69 does
// not.
struct Goal {
  int number;
  Counter counter;
  int threshold;
};

// The win conditions as the missions are designed, independent of the row data.
constexpr Goal kGoals[] = {
    {1, Counter::Score, 70},      {2, Counter::Hp, 45},          {5, Counter::Score, 650},
    {6, Counter::Distance, 100},  {7, Counter::Score, 45},       {8, Counter::Distance, 50},
    {9, Counter::Score, 140},     {10, Counter::Hp, 70},         {13, Counter::Score, 850},
    {14, Counter::Distance, 200}, {15, Counter::Score, 80},      {16, Counter::Distance, 95},
    {17, Counter::Score, 300},    {18, Counter::Hp, 120},        {21, Counter::Score, 1000},
    {22, Counter::Distance, 300}, {23, Counter::Score, 120},     {24, Counter::Distance, 125},
    {25, Counter::Score, 350},    {26, Counter::Hp, 150},
};
// Together with kGoals these lists name each mission from 1 to 27 exactly once: 20 goals, 4
// survivals and 3 deaths. A new mission belongs in one of them, or its designed win rule goes
// unchecked.
constexpr int kSurvivalMissions[] = {3, 11, 19, 27};
constexpr int kDyingMissions[] = {4, 12, 20};

// Puts the value in the goal's own slot of IsClear, whose order is distance, score, HP. Mission 2
// with 44 becomes IsClear(2, 1000000, 1000000, 44), which must lose; a rule reading the wrong
// counter would win and be caught.
bool ClearWith(const Goal& goal, int value) {
  // Every counter but the goal's sits far above any threshold, so only the goal's decides.
  constexpr int kHuge = 1'000'000;
  switch (goal.counter) {
    case Counter::Distance: return MissionCV::IsClear(goal.number, value, kHuge, kHuge);
    case Counter::Score: return MissionCV::IsClear(goal.number, kHuge, value, kHuge);
    case Counter::Hp: return MissionCV::IsClear(goal.number, kHuge, kHuge, value);
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new counter is left out.
  return false;
}

CurMissionUIType UITypeOf(Counter counter) {
  switch (counter) {
    case Counter::Distance: return CurMissionUIType::distance;
    case Counter::Score: return CurMissionUIType::score;
    case Counter::Hp: return CurMissionUIType::hp;
  }
  return CurMissionUIType::none;
}

// The row at index i must carry number i + 1, which ties a mission's number to its place in the
// array.
TEST(MissionCVTest, RowsAreInNumberOrderAndFoundByNumber) {
  for (int i = 0; i < MissionCV::FullCount; ++i) {
    SCOPED_TRACE("mission " + std::to_string(i + 1));
    EXPECT_EQ(MissionCV::missions[i].number, i + 1);
    EXPECT_EQ(MissionCV::GetMission(i + 1), MissionCV::missions[i]);
  }
  // The loop compares the table only with itself, so one row is also held against literal values.
  const MissionInformation five = MissionCV::GetMission(5);
  EXPECT_EQ(five.mode, GameMode::Invincible);
  EXPECT_EQ(five.hp, -1);
  EXPECT_FLOAT_EQ(five.speedRate, 1.5f);
  EXPECT_FALSE(five.isGenHeal);
  EXPECT_EQ(five.time, 30);
}

TEST(MissionCVTest, GoalMissionsAreWonExactlyFromTheirThreshold) {
  for (const Goal& goal : kGoals) {
    SCOPED_TRACE("mission " + std::to_string(goal.number));
    EXPECT_TRUE(ClearWith(goal, goal.threshold));
    EXPECT_TRUE(ClearWith(goal, goal.threshold + 1));
    // One below, at and one above the threshold together pin the rule to "at least": for mission
    // 1, 69 loses while 70 and 71 win.
    EXPECT_FALSE(ClearWith(goal, goal.threshold - 1));
    // The HUD mark shows the same goal the rule tests.
    const MissionInformation row = MissionCV::GetMission(goal.number);
    EXPECT_EQ(row.MaxValue, goal.threshold);
    EXPECT_EQ(row.missionUIType, UITypeOf(goal.counter));
  }
  // ClearWith fills the other counters with huge values; this call shows that distance 0 and 20 HP
  // do not block a score win.
  EXPECT_TRUE(MissionCV::IsClear(15, 0, 80, 20));
}

TEST(MissionCVTest, SurvivalMissionsNeedTheDrillAliveAndDyingMissionsNeedItDead) {
  for (int number : kSurvivalMissions) {
    SCOPED_TRACE("survival mission " + std::to_string(number));
    EXPECT_TRUE(MissionCV::IsClear(number, 0, 0, 1));
    EXPECT_FALSE(MissionCV::IsClear(number, 9999, 9999, 0));
    // A survival goal already holds at distance 0 with 1 HP, so checking it during the run would
    // win at once.
    EXPECT_FALSE(MissionCV::IsRealTimeCheckMission(number));
    EXPECT_FALSE(MissionCV::IsDyingClear(number));
  }
  for (int number : kDyingMissions) {
    SCOPED_TRACE("dying mission " + std::to_string(number));
    // HP 0 decides here; distance and score neither help nor hinder, as the losing call with 1 HP
    // shows.
    EXPECT_TRUE(MissionCV::IsClear(number, 7, 300, 0));
    EXPECT_FALSE(MissionCV::IsClear(number, 9999, 9999, 1));
    EXPECT_TRUE(MissionCV::IsDyingClear(number));
    EXPECT_TRUE(MissionCV::IsRealTimeCheckMission(number));
  }
  int dying = 0;
  int notRealTime = 0;
  // Counts over -1 to 28, past both ends of the table, to show that no other number joins either
  // group. Numbers outside the table count as real-time, so the four exceptions are the survival
  // missions alone.
  for (int number = -1; number <= MissionCV::FullCount + 1; ++number) {
    dying += MissionCV::IsDyingClear(number) ? 1 : 0;
    notRealTime += MissionCV::IsRealTimeCheckMission(number) ? 0 : 1;
  }
  EXPECT_EQ(dying, 3);
  EXPECT_EQ(notRealTime, 4);
}

// Same order as the counter arguments of IsClear.
struct Counters {
  int distance;
  int score;
  int hp;
};

// What each kind of goal means, independent of the code: a goal of 100 and the counters
// that just win it and just miss it.
struct KindCase {
  CurMissionUIType goal;
  bool realTime;
  bool dying;
  // The mark expected for a MaxValue of 100, with {0} still open for the live value.
  const char* mark;
  Counters won;
  Counters lost;
};
// The losing sets for distance, score and HP put the other two counters at 9999 and the goal's at
// 99, so nothing else can explain the loss. The winning sets keep the others low. The none kind is
// the survival rule: 1 HP wins, 0 loses.
constexpr KindCase kKinds[] = {
    {CurMissionUIType::none, false, false, "", {0, 0, 1}, {9999, 9999, 0}},
    {CurMissionUIType::die, true, true, "Die: {0}", {9999, 9999, 0}, {0, 0, 1}},
    {CurMissionUIType::distance, true, false, "{0}m/100m", {100, 0, 1}, {99, 9999, 9999}},
    {CurMissionUIType::score, true, false, "{0}/100", {0, 100, 1}, {9999, 99, 9999}},
    {CurMissionUIType::hp, true, false, "{0}/100", {0, 0, 100}, {9999, 9999, 99}},
};

// The terms are the running engine's.
class MissionCVGoalTest : public test::EngineFixture {};

TEST_F(MissionCVGoalTest, EveryAnswerFollowsTheGoalOfTheRow) {
  // Mission 6 is a distance mission; given each other goal in turn, every answer moves with it.
  // The dying mark is a term: the shipped one, in English.
  ASSERT_TRUE(LoadGameTerms());
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  for (const KindCase& kind : kKinds) {
    SCOPED_TRACE("goal " + std::to_string(static_cast<int>(kind.goal)));
    // A fresh copy in each pass, so the edits below reach neither the table nor the next kind.
    MissionInformation row = MissionCV::GetMission(6);
    // The number stays 6, so an answer chosen by number instead of by goal would still be the
    // distance mission's and fail here.
    row.missionUIType = kind.goal;
    row.MaxValue = 100;
    EXPECT_EQ(MissionCV::IsRealTimeCheckMission(row), kind.realTime);
    EXPECT_EQ(MissionCV::IsDyingClear(row), kind.dying);
    EXPECT_EQ(MissionCV::GetMarkText(row), kind.mark);
    EXPECT_TRUE(MissionCV::IsClear(row, kind.won.distance, kind.won.score, kind.won.hp));
    EXPECT_FALSE(MissionCV::IsClear(row, kind.lost.distance, kind.lost.score, kind.lost.hp));
  }
}

// This test loads no terms, so for dying missions it shows that both calls give the same mark, not
// what the mark says.
TEST(MissionCVTest, AskingByNumberAsksThatNumbersRow) {
  for (const MissionInformation& row : MissionCV::missions) {
    SCOPED_TRACE("mission " + std::to_string(row.number));
    EXPECT_EQ(MissionCV::IsRealTimeCheckMission(row.number), MissionCV::IsRealTimeCheckMission(row));
    EXPECT_EQ(MissionCV::IsDyingClear(row.number), MissionCV::IsDyingClear(row));
    EXPECT_EQ(MissionCV::GetMarkText(row.number, row.MaxValue), MissionCV::GetMarkText(row));
    // Thirteen probes for each row: a winning and a losing set from the five kinds, then three
    // around the row's own goal, such as 649, 650 and 651 for mission 5.
    std::vector<Counters> probes;
    for (const KindCase& kind : kKinds) {
      probes.push_back(kind.won);
      probes.push_back(kind.lost);
    }
    // The goal's own value and one either side of it, on every counter at once.
    for (int v : {row.MaxValue - 1, row.MaxValue, row.MaxValue + 1}) probes.push_back({v, v, v});
    for (const Counters& c : probes) {
      EXPECT_EQ(MissionCV::IsClear(row.number, c.distance, c.score, c.hp),
                MissionCV::IsClear(row, c.distance, c.score, c.hp))
          << c.distance << " m, score " << c.score << ", " << c.hp << " HP";
    }
  }
}

TEST(MissionCVTest, NumbersOutsideTheTableGetNeutralAnswers) {
  // 0 and 28 lie just outside the table. INT_MIN would overflow in a lookup that subtracted one
  // before checking the range.
  for (int number : {0, 28, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("number " + std::to_string(number));
    EXPECT_EQ(MissionCV::GetMission(number), MissionInformation{});
    // All counters at their maximum and all at zero must both lose, so neither a goal, a survival
    // nor a dying rule may apply to an unknown number.
    EXPECT_FALSE(MissionCV::IsClear(number, INT_MAX, INT_MAX, INT_MAX));
    EXPECT_FALSE(MissionCV::IsClear(number, 0, 0, 0));
    EXPECT_EQ(MissionCV::Description(number), "");
    EXPECT_EQ(MissionCV::GetMarkText(number, 100), "");
    // The neutral answer here is true, unlike the other yes-or-no answers; the count of four
    // exceptions above relies on it.
    EXPECT_TRUE(MissionCV::IsRealTimeCheckMission(number));
  }
}

TEST(MissionCVTest, MarkTextLeavesTheLiveValueOpen) {
  struct Case {
    int number;
    // The mark shows the value passed in, not the row's: mission 2 has a goal of 45 but given
    // 12345 yields "{0}/12345". A survival mission gives no mark even when passed 60.
    int maxValue;
    const char* mark;
  };
  const Case cases[] = {
      {1, 70, "{0}/70"},      {21, 1000, "{0}/1000"}, {26, 150, "{0}/150"},
      {7, 45, "{0}/45"},      {6, 100, "{0}m/100m"},  {8, 50, "{0}m/50m"},
      {24, 125, "{0}m/125m"}, {3, 0, ""},             {11, 0, ""},
      {19, 60, ""},           {27, 0, ""},            {2, 12345, "{0}/12345"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissionCV::GetMarkText(c.number, c.maxValue), c.mark) << "mission " << c.number;
  }
  // The caller fills the mark in a second step, so the open {0} must survive the first: "{0}/70"
  // with 35 becomes "35/70".
  EXPECT_EQ(platform::Format(MissionCV::GetMarkText(1, 70), 35), "35/70");
  EXPECT_EQ(platform::Format(MissionCV::GetMarkText(6, 100), 42), "42m/100m");
}

class MissionCVTextTest : public test::EngineFixture {
 protected:
  // Runs before each test, so a test may end in Korean without affecting the next. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(Localization::LoadJson(R"({
      "languages": ["English", "Korean"],
      "terms": {
        "UI_MissionTitle": {"English": "Mission {0}", "Korean": "미션 {0}"},
        "UI_Mission01": {"English": "first", "Korean": "첫째"},
        "UI_Mission09": {"English": "ninth", "Korean": "아홉째"},
        "UI_Mission27": {"English": "last", "Korean": "마지막"},
        "UI_Label_DieMark": {"English": "Die: {0}", "Korean": "남은 HP {0}"}
      }
    })"));
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  }
};

// The missions won by losing every hit point count the HP down in words of the language.
TEST_F(MissionCVTextTest, TheDyingMarkIsATermAndLeavesTheLiveHPOpen) {
  for (int number : {4, 12, 20}) {
    // The maximum passed, 0 here and 125 below, must not show up in the mark; only the live HP
    // does.
    EXPECT_EQ(platform::Format(MissionCV::GetMarkText(number, 0), 100), "Die: 100") << number;
    ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
    EXPECT_EQ(platform::Format(MissionCV::GetMarkText(number, 125), 7), "남은 HP 7") << number;
    // The next number in the loop expects English first.
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  }
  EXPECT_EQ(MissionCV::GetMarkText(5, 650), "{0}/650") << "other missions keep their plain marks";
}

TEST_F(MissionCVTextTest, TitleAndDescriptionFollowTheCurrentLanguage) {
  EXPECT_EQ(MissionCV::Title(9), "Mission 9");
  // A title is built for any number, even one past the table, while the description of 28 is
  // empty.
  EXPECT_EQ(MissionCV::Title(28), "Mission 28");
  EXPECT_EQ(MissionCV::Description(1), "first");
  EXPECT_EQ(MissionCV::Description(9), "ninth");
  EXPECT_EQ(MissionCV::Description(27), "last");
  // No reload is needed: the texts are looked up at the time of the call.
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(MissionCV::Title(27), "미션 27");
  EXPECT_EQ(MissionCV::Description(9), "아홉째");
  EXPECT_EQ(MissionCV::Description(28), "");
}

}  // namespace
}  // namespace deepdrill
