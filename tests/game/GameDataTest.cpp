/*
 * Checks how a player's progress record is turned into JSON text and read back. Writing is
 * compared byte for byte, so member order, spacing and the leaving out of unset members are all
 * part of what is tested. Reading has two kinds of failure: a text that cannot be taken as a
 * record at all gives no record and an error reason, while a single bad member falls back to its
 * default and is named in a list of repairs. Most tests work on one sample record or on generated
 * texts that sit exactly at or just past the size and nesting limits. The date helpers are tested
 * last.
 */
#include "game/GameData.h"

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace deepdrill {
namespace {

using platform::DateTime;

// Gives each field a value other than its default, so a member that is lost, reset or swapped
// shows up in the comparisons. The damage cases point into this record by position, such as
// /skinList/2, so changing its lists means changing those cases too.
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

// Missions and LastAddedMission are unset optionals here, and are left out rather than written as
// null. A fresh record is not empty, though: it already holds skin 0 in the equipped state.
TEST(GameDataTest, FreshRecordWritesCompactJsonWithoutAbsentMembers) {
  EXPECT_EQ(GameData{}.ToJson(),
            R"({"Stage":0,"Coin":0,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("skinList":[{"index":0,"state":1}]})");
}

// Skin states are written as numbers, 0 for NotEquip and 1 for Equip, so renumbering the enum
// would change the meaning of records already stored.
TEST(GameDataTest, RecordWithMissionsAndSkinsWritesMembersInFieldOrder) {
  EXPECT_EQ(RecordWithProgress().ToJson(),
            R"({"Stage":12,"Coin":345,"BestScore":9876,"SavedScore":321,"SavedHP":17,"WinCount":4,)"
            R"("ReviveItemCount":10,"Missions":[{"Number":1,"IsClear":true},{"Number":2,"IsClear":false},)"
            R"({"Number":3,"IsClear":true}],"LastAddedMission":"20260314235900",)"
            R"("skinList":[{"index":0,"state":0},{"index":13,"state":1},{"index":5,"state":0}]})");
}

TEST(GameDataTest, EmptyListsArePresentAndWritten) {
  GameData data;
  // emplace() sets the optional to an empty list, which differs from leaving it unset: the member
  // now appears as [].
  data.Missions.emplace();
  data.LastAddedMission = "";
  data.skinList.clear();
  EXPECT_EQ(data.ToJson(),
            R"({"Stage":0,"Coin":0,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("Missions":[],"LastAddedMission":"","skinList":[]})");
  // FromJson returns an optional, and an empty optional never equals a record, so this also fails
  // if the text is rejected.
  EXPECT_EQ(GameData::FromJson(data.ToJson()), data);
}

TEST(GameDataTest, RoundTripKeepsEveryFieldAndBothListOrders) {
  const GameData original = RecordWithProgress();
  std::string error;
  const std::optional<GameData> read = GameData::FromJson(original.ToJson(), &error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(*read, original);
  EXPECT_EQ(read->ToJson(), original.ToJson());
}

// Unknown members are placed at three levels: the record, a mission and a skin. Reading a record
// and saving it again therefore loses whatever this code does not know.
TEST(GameDataTest, UnknownMembersAreIgnoredAndDroppedOnWrite) {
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

  // A list in the text replaces the default list instead of adding to it, so skin 0 is gone here.
  // A skin without a state reads as NotEquip, although the skin in a fresh record is equipped.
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
  // A null skin list brings back the default list with its one equipped skin, not an empty list.
  EXPECT_EQ(read->skinList, GameData{}.skinList);
}

// Returns balanced arrays inside one another: Nested(3) is [[[]]]. Callers that wrap it in an
// object get one level more than they pass.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A record padded with an unknown string member to exactly sizeBytes.
std::string RecordOfSize(std::size_t sizeBytes) {
  const std::string head = R"({"Coin":1,"pad":")";
  const std::string tail = R"("})";
  // Head and tail take 17 + 2 = 19 bytes, and the padding fills the rest. A sizeBytes below 19
  // would wrap the unsigned subtraction to a huge count.
  return head + std::string(sizeBytes - head.size() - tail.size(), 'x') + tail;
}

TEST(GameDataTest, TextsBeyondReadingAreRejectedWithTheirReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* reasonPart;
  };
  // Valid JSON is not enough, since the top level must be an object; a JSON string that itself
  // contains an object is not unpacked. For the depth case, 64 arrays plus the enclosing object
  // make 65 levels.
  const Case cases[] = {
      {"not JSON", "{\"Stage\":1,", "not valid JSON"},
      {"plain text", "hello", "not valid JSON"},
      {"array at the top", "[1,2]", "not a JSON object"},
      {"string at the top", R"("{\"Stage\":1}")", "not a JSON object"},
      {"depth 65", R"({"x":)" + Nested(64) + "}", "deeper than 64"},
      {"over 1 MiB", RecordOfSize(GameData::kMaxJsonBytes + 1), "over the limit"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::string> repairs;
    EXPECT_FALSE(GameData::FromJson(c.text, &error, &repairs).has_value()) << c.name;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.name << ": " << error;
    // Repairs belong to records that were read; a rejected text reports through error alone.
    EXPECT_TRUE(repairs.empty()) << c.name;
  }
}

// One damaged member costs that member alone: it reads as absent, the rest of the record
// is kept as stored.
TEST(GameDataTest, AMemberTheRecordCannotTakeReadsAsAbsentAndTheRestIsKept) {
  using Json = nlohmann::ordered_json;
  struct Case {
    const char* name;
    const char* pointer;  // the member replaced in the stored progress record
    Json value;
    // Edits a copy of the sample record into what the reader should return. It does nothing for
    // the text state of skin 0, because that skin is already NotEquip, the value a bad state falls
    // back to.
    std::function<void(GameData&)> expect;  // what becomes of the record
    const char* repairPart;
  };
  // The out-of-range numbers, 3000000000 and -3000000000, are whole but do not fit a 32-bit int. A
  // null number counts as damage and is reported. A mission that is not an object becomes a
  // default one in the same place, so later missions keep their index.
  const Case cases[] = {
      {"int as string", "/Coin", "5", [](GameData& d) { d.Coin = 0; }, "\"Coin\" is not an integer"},
      {"int as float", "/Stage", 1.5, [](GameData& d) { d.Stage = 0; }, "\"Stage\" is not an integer"},
      {"int out of range", "/BestScore", 3000000000u, [](GameData& d) { d.BestScore = 0; },
       "\"BestScore\" is out of range"},
      {"negative out of range", "/SavedHP", -3000000000LL, [](GameData& d) { d.SavedHP = 0; },
       "\"SavedHP\" is out of range"},
      {"int as null", "/WinCount", nullptr, [](GameData& d) { d.WinCount = 0; }, "\"WinCount\" is not an integer"},
      {"missions as object", "/Missions", Json::object(), [](GameData& d) { d.Missions.reset(); },
       "\"Missions\" is not an array"},
      {"mission not an object", "/Missions/1", 2, [](GameData& d) { (*d.Missions)[1] = TORVEXMission{}; },
       "\"Missions[1]\" is not an object"},
      {"mission flag as number", "/Missions/0/IsClear", 1, [](GameData& d) { (*d.Missions)[0].IsClear = false; },
       "\"Missions[0].IsClear\" is not a boolean"},
      {"skin list as string", "/skinList", "0", [](GameData& d) { d.skinList = GameData{}.skinList; },
       "\"skinList\" is not an array"},
      {"skin state out of range", "/skinList/1/state", 2,
       [](GameData& d) { d.skinList[1].state = TORVEXSkinState::NotEquip; }, "\"skinList[1].state\" is neither 0 nor 1"},
      {"skin state as text", "/skinList/0/state", "0", [](GameData&) {}, "\"skinList[0].state\" is neither 0 nor 1"},
      {"skin index as bool", "/skinList/2/index", true, [](GameData& d) { d.skinList[2].index = 0; },
       "\"skinList[2].index\" is not an integer"},
      {"date as number", "/LastAddedMission", 20260101120000LL, [](GameData& d) { d.LastAddedMission.reset(); },
       "\"LastAddedMission\" is not a string"},
      {"date with separators", "/LastAddedMission", "2026-01-01 12:00", [](GameData& d) { d.LastAddedMission.reset(); },
       "yyyyMMddHHmmss"},
      {"date month 13", "/LastAddedMission", "20261301120000", [](GameData& d) { d.LastAddedMission.reset(); },
       "yyyyMMddHHmmss"},
      {"date too short", "/LastAddedMission", "2026010112000", [](GameData& d) { d.LastAddedMission.reset(); },
       "yyyyMMddHHmmss"},
      {"date in year 10000", "/LastAddedMission", "100000101000000", [](GameData& d) { d.LastAddedMission.reset(); },
       "yyyyMMddHHmmss"},
  };
  for (const Case& c : cases) {
    Json stored = Json::parse(RecordWithProgress().ToJson());
    // The pointer must name a member that exists in the sample record, so that the value is
    // replaced and not added.
    stored[Json::json_pointer(c.pointer)] = c.value;
    GameData expected = RecordWithProgress();
    c.expect(expected);
    std::string error;
    std::vector<std::string> repairs;
    const std::optional<GameData> read = GameData::FromJson(stored.dump(), &error, &repairs);
    ASSERT_TRUE(read.has_value()) << c.name << ": " << error;
    EXPECT_EQ(read->ToJson(), expected.ToJson()) << c.name;
    // Exactly one entry: damage in one member must not cause reports about its neighbours or its
    // parent list.
    ASSERT_EQ(repairs.size(), 1u) << c.name;
    EXPECT_NE(repairs[0].find(c.repairPart), std::string::npos) << c.name << ": " << repairs[0];
  }
}

TEST(GameDataTest, EveryDamagedMemberIsNamedAndAnUndamagedRecordNamesNone) {
  std::vector<std::string> repairs;
  const std::optional<GameData> read = GameData::FromJson(
      R"({"Stage":"7","Coin":9,"Missions":[{"Number":1,"IsClear":true},"x"],"LastAddedMission":"never",)"
      R"("skinList":[{"index":0,"state":0},{"index":4,"state":-1},{"index":6,"state":1}]})",
      nullptr, &repairs);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Stage, 0);
  EXPECT_EQ(read->Coin, 9);
  EXPECT_EQ(read->Missions, (std::vector<TORVEXMission>{{1, true}, {0, false}}));
  EXPECT_FALSE(read->LastAddedMission.has_value());
  EXPECT_EQ(read->skinList, (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip}, {4, TORVEXSkinState::NotEquip},
                                                     {6, TORVEXSkinState::Equip}}));
  // The whole list is compared, so order matters: repairs follow the order of the fields, and list
  // entries are named by their zero-based index.
  EXPECT_EQ(repairs, (std::vector<std::string>{"\"Stage\" is not an integer", "\"Missions[1]\" is not an object",
                                               "\"LastAddedMission\" is not in the form yyyyMMddHHmmss",
                                               "\"skinList[1].state\" is neither 0 nor 1"}));

  // Emptied so that the last check sees only what the second read adds, not the four entries from
  // the first.
  repairs.clear();
  ASSERT_TRUE(GameData::FromJson(RecordWithProgress().ToJson(), nullptr, &repairs).has_value());
  EXPECT_TRUE(repairs.empty());
}

TEST(GameDataTest, LimitsAcceptTheirBoundary) {
  // 63 arrays plus the enclosing object give 64 levels, the deepest text accepted; the rejection
  // test uses one more.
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
  // An escaped quote does not end a string, so the brackets after it stay hidden. An escaped
  // backslash leaves the next quote free to end the string, so the later array counts and the
  // depth is 2. Closing brackets without a partner do not push the depth below zero: ]]]]{ still
  // gives 1.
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
  // The stored form stops at whole seconds, so the final 450 is lost and the date reads back
  // without it.
  data.SetLastAddedMission(DateTime::FromCivil(2026, 2, 28, 23, 59, 7, 450));
  EXPECT_EQ(data.LastAddedMission, "20260228235907");
  EXPECT_EQ(data.GetLastAddedMission(), DateTime::FromCivil(2026, 2, 28, 23, 59, 7));
  data.LastAddedMission = "20260229000000";  // no leap day in 2026
  EXPECT_FALSE(data.GetLastAddedMission().has_value());

  // At the calendar's ends the date written is the last (or first) one that reads back.
  data.SetLastAddedMission(DateTime::FromCivil(9999, 12, 31, 23, 59, 59).AddSeconds(5));
  // Five seconds later would fall in year 10000, which needs a fifteenth digit that the reader
  // rejects, so the written date is held at the last second of 9999.
  EXPECT_EQ(data.LastAddedMission, "99991231235959");
  EXPECT_EQ(data.GetLastAddedMission(), DateTime::FromCivil(9999, 12, 31, 23, 59, 59));
  data.SetLastAddedMission(DateTime::FromCivil(1, 1, 1).AddDays(-1));
  EXPECT_EQ(data.LastAddedMission, "00010101000000");
  EXPECT_EQ(data.GetLastAddedMission(), DateTime::FromCivil(1, 1, 1));
}

}  // namespace
}  // namespace deepdrill
