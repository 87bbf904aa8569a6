/*
 * Checks the saved record as text: how it is written to JSON, how it is read back, and which texts
 * are refused. Writing leaves out optional members that are not set, and reading fills in defaults
 * for what is missing, so most tests go through one or both directions and compare whole records
 * or exact text. Refused texts give no record but a reason, and the size and depth limits are
 * tried on both sides of their boundary. The last tests cover the bracket scan behind the depth
 * limit and the conversion of the unlock date.
 */
#include "game/GameData.h"

#include <string>

#include <gtest/gtest.h>

namespace deepdrill {
namespace {

using platform::DateTime;

// Each member differs from its default and the numbers differ from one another, so a member that
// is lost or swapped with another shows up in a comparison.
GameData RecordWithProgress() {
  GameData data;
  data.Stage = 12;
  data.Coin = 345;
  data.BestScore = 9876;
  data.SavedScore = 321;
  data.SavedHP = 17;
  data.WinCount = 4;
  data.ReviveItemCount = 10;
  data.Missions = std::vector<TORVEXMission>{{1, true}, {2, false}, {3, true}};
  data.LastAddedMission = "20260314235900";
  // Not in index order: the list keeps the order the skins were obtained in.
  data.skinList = {{0, TORVEXSkinState::NotEquip}, {13, TORVEXSkinState::Equip}, {5, TORVEXSkinState::NotEquip}};
  return data;
}

TEST(GameDataTest, FreshRecordWritesCompactJsonWithoutAbsentMembers) {
  // Missions and LastAddedMission are left out altogether, not written as null. The skin list is
  // not optional and starts with skin 0 equipped.
  EXPECT_EQ(GameData{}.ToJson(),
            R"({"Stage":0,"Coin":0,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("skinList":[{"index":0,"state":1}]})");
}

TEST(GameDataTest, RecordWithMissionsAndSkinsWritesMembersInFieldOrder) {
  EXPECT_EQ(RecordWithProgress().ToJson(),
            R"({"Stage":12,"Coin":345,"BestScore":9876,"SavedScore":321,"SavedHP":17,"WinCount":4,)"
            R"("ReviveItemCount":10,"Missions":[{"Number":1,"IsClear":true},{"Number":2,"IsClear":false},)"
            R"({"Number":3,"IsClear":true}],"LastAddedMission":"20260314235900",)"
            R"("skinList":[{"index":0,"state":0},{"index":13,"state":1},{"index":5,"state":0}]})");
}

TEST(GameDataTest, EmptyListsArePresentAndWritten) {
  GameData data;
  // Present but empty is a state of its own: it is written as [] and must not come back as absent.
  data.Missions.emplace();
  // An empty date is accepted when read, although it is not a 14-digit stamp.
  data.LastAddedMission = "";
  // An empty skin list must also survive reading, without the default skin 0 slipping back in.
  data.skinList.clear();
  EXPECT_EQ(data.ToJson(),
            R"({"Stage":0,"Coin":0,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("Missions":[],"LastAddedMission":"","skinList":[]})");
  EXPECT_EQ(GameData::FromJson(data.ToJson()), data);
}

TEST(GameDataTest, RoundTripKeepsEveryFieldAndBothListOrders) {
  const GameData original = RecordWithProgress();
  std::string error;
  const std::optional<GameData> read = GameData::FromJson(original.ToJson(), &error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(*read, original);
  // Writing the record again must give the same text, so repeated loads and saves do not alter it.
  EXPECT_EQ(read->ToJson(), original.ToJson());
}

TEST(GameDataTest, UnknownMembersAreIgnoredAndDroppedOnWrite) {
  // Unknown members appear at the top level, inside a mission and inside a skin, and one holds
  // nested values, so skipping has to work at each of these places.
  const std::string stored =
      R"({"Version":3,"Stage":2,"Extra":{"deep":[1,2,{"x":null}]},"Coin":5,)"
      R"("Missions":[{"Number":1,"IsClear":true,"Stars":3}],"LastAddedMission":"20260101120000",)"
      R"("skinList":[{"index":0,"state":1,"color":"red"}],"Trailer":"text"})";
  const std::optional<GameData> read = GameData::FromJson(stored);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->ToJson(),
            R"({"Stage":2,"Coin":5,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("Missions":[{"Number":1,"IsClear":true}],"LastAddedMission":"20260101120000",)"
            R"("skinList":[{"index":0,"state":1}]})");
}

TEST(GameDataTest, AbsentMembersKeepTheirDefaults) {
  const std::optional<GameData> empty = GameData::FromJson("{}");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, GameData{});
  EXPECT_FALSE(empty->Missions.has_value());
  EXPECT_FALSE(empty->LastAddedMission.has_value());

  const std::optional<GameData> partial =
      GameData::FromJson(R"({"Coin":7,"Missions":[{"Number":1}],"skinList":[{"index":4}]})");
  ASSERT_TRUE(partial.has_value());
  GameData expected;
  expected.Coin = 7;
  expected.Missions = std::vector<TORVEXMission>{{1, false}};
  expected.skinList = {{4, TORVEXSkinState::NotEquip}};
  EXPECT_EQ(*partial, expected);
}

TEST(GameDataTest, NullMembersReadAsAbsent) {
  const std::optional<GameData> read =
      GameData::FromJson(R"({"Coin":3,"Missions":null,"LastAddedMission":null,"skinList":null})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Coin, 3);
  EXPECT_FALSE(read->Missions.has_value());
  EXPECT_FALSE(read->LastAddedMission.has_value());
  EXPECT_EQ(read->skinList, GameData{}.skinList);
}

// Nested(3) gives [[[]]], so the depth is the number of bracket pairs.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A record padded with an unknown string member to exactly sizeBytes.
std::string RecordOfSize(std::size_t sizeBytes) {
  // The size must be at least that of head and tail together, because the subtraction is unsigned
  // and would wrap round. They take 17 and 2 characters, so a size of 100 leaves 81 for the
  // padding.
  const std::string head = R"({"Coin":1,"pad":")";
  const std::string tail = R"("})";
  return head + std::string(sizeBytes - head.size() - tail.size(), 'x') + tail;
}

TEST(GameDataTest, DamagedTextsAreRejectedWithTheirReason) {
  struct Case {
    const char* name;
    std::string text;
    // A fragment of the message is enough, so the rest of the wording may change without breaking
    // the case.
    const char* reasonPart;
  };
  // The messages name the exact place, which is why the bad mission flag sits in the second entry
  // and must be reported as index 1. Numbers such as 3000000000 do not fit an int and have to be
  // refused, not wrapped. The date with month 13 has the right length, so the check must look at
  // the calendar as well as the digits.
  const Case cases[] = {
      {"not JSON", "{\"Stage\":1,", "not valid JSON"},
      {"plain text", "hello", "not valid JSON"},
      {"array at the top", "[1,2]", "not a JSON object"},
      {"depth 65", R"({"x":)" + Nested(64) + "}", "deeper than 64"},
      {"over 1 MiB", RecordOfSize(GameData::kMaxJsonBytes + 1), "over the limit"},
      {"int as string", R"({"Coin":"5"})", "\"Coin\" is not an integer"},
      {"int as float", R"({"Stage":1.5})", "\"Stage\" is not an integer"},
      {"int out of range", R"({"BestScore":3000000000})", "\"BestScore\" is out of range"},
      {"negative out of range", R"({"SavedHP":-3000000000})", "\"SavedHP\" is out of range"},
      {"int as null", R"({"WinCount":null})", "\"WinCount\" is not an integer"},
      {"missions as object", R"({"Missions":{}})", "\"Missions\" is not an array"},
      {"mission not an object", R"({"Missions":[1]})", "\"Missions[0]\" is not an object"},
      {"mission flag as number", R"({"Missions":[{"Number":1,"IsClear":true},{"Number":2,"IsClear":1}]})",
       "\"Missions[1].IsClear\" is not a boolean"},
      {"skin list as string", R"({"skinList":"0"})", "\"skinList\" is not an array"},
      {"skin state out of range", R"({"skinList":[{"index":0,"state":2}]})", "\"skinList[0].state\" is neither"},
      {"skin index as bool", R"({"skinList":[{"index":true,"state":1}]})", "\"skinList[0].index\" is not an integer"},
      {"date as number", R"({"LastAddedMission":20260101120000})", "\"LastAddedMission\" is not a string"},
      {"date with separators", R"({"LastAddedMission":"2026-01-01 12:00"})", "yyyyMMddHHmmss"},
      {"date month 13", R"({"LastAddedMission":"20261301120000"})", "yyyyMMddHHmmss"},
      {"date too short", R"({"LastAddedMission":"2026010112000"})", "yyyyMMddHHmmss"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a reason left by an earlier case cannot make this one pass.
    std::string error;
    EXPECT_FALSE(GameData::FromJson(c.text, &error).has_value()) << c.name;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.name << ": " << error;
  }
}

TEST(GameDataTest, LimitsAcceptTheirBoundary) {
  // The object is one level and the brackets are 63, which makes exactly 64. One more is the
  // refused case above.
  EXPECT_TRUE(GameData::FromJson(R"({"x":)" + Nested(63) + "}").has_value()) << "depth 64";
  const std::optional<GameData> largest = GameData::FromJson(RecordOfSize(GameData::kMaxJsonBytes));
  ASSERT_TRUE(largest.has_value()) << "exactly 1 MiB";
  EXPECT_EQ(largest->Coin, 1);
}

TEST(GameDataTest, NestingScanSkipsBracketsInsideStrings) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"{}", 1},
      {R"({"a":[{"b":[]}]})", 4},
      {R"({"a":"[[[[{{{{"})", 1},
      {R"({"a":"quote \" [[[[ inside"})", 1},
      {R"({"a":"backslash \\","b":[1]})", 2},
      {"]]]]{", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GameData::JsonNestingDepth(c.text, 64), c.depth) << c.text;
  // Brackets hidden in a string never count, however many.
  const std::string hidden = R"({"a":")" + Nested(200) + R"("})";
  EXPECT_TRUE(GameData::FromJson(hidden).has_value());
}

TEST(GameDataTest, LastAddedMissionDateHelpers) {
  GameData data;
  EXPECT_FALSE(data.GetLastAddedMission().has_value());
  // The stamp ends at whole seconds, so the 450 milliseconds are lost and the date read back is
  // not quite the one set.
  data.SetLastAddedMission(DateTime::FromCivil(2026, 2, 28, 23, 59, 7, 450));
  EXPECT_EQ(data.LastAddedMission, "20260228235907");
  EXPECT_EQ(data.GetLastAddedMission(), DateTime::FromCivil(2026, 2, 28, 23, 59, 7));
  // The digits and the length are right, yet the day does not exist, so the helper gives no date
  // instead of moving on to 1 March.
  data.LastAddedMission = "20260229000000";  // no leap day in 2026
  EXPECT_FALSE(data.GetLastAddedMission().has_value());
}

}  // namespace
}  // namespace deepdrill
