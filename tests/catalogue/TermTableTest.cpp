// The shipped term table: every term the game looks up exists in both languages and takes
// exactly the arguments its callers pass.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/GameRegistration.h"
#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {
namespace {

using platform::Localization;

// The macro must expand to a string literal, since the file name is joined to it at compile time.
const char* const kTermFile = DEEPDRILL_SOURCE_DATA_DIR "/terms.json";
// The order counts too: the list is compared element by element with what Localization reports.
const std::vector<std::string> kLanguages = {"English", "Korean"};

// Terms the code looks up, with the number of arguments it passes ({0} .. {n-1}).
std::map<std::string, int> LookedUpTerms() {
  // Kept by hand. A new lookup in the code needs its key and argument count here, and the total
  // checked below must rise with it.
  std::map<std::string, int> terms = {
      {"CompleteLevel", 1},        {"CompleteMission", 0},       {"FailMission", 0},
      {"CheckDeviceTimeTitle", 0}, {"CheckDeviceTime", 0},       {"UI_Confirm", 0},
      {"UI_Cancel", 0},            {"UI_ExitTitle", 0},          {"UI_ExitMsg", 0},
      {"UI_MissionTitle", 1},      {"UI_BuySkinTitle", 0},       {"UI_BuySkinNote", 1},
      {"UI_NotEnoughCoinTitle", 0}, {"UI_NotEnoughCoinNote", 0}, {"UI_GetSkinMsg", 1},
      {"UI_MissionClearCondition", 1}, {"TopNPercent", 1},
      {"AppRate_Title", 0},        {"AppRate_Descroption", 0},   {"AppRate_CancelBtnTXT", 0},
      {"AppRate_FeedbackBtnTXT", 0}, {"AppRate_HighRateMSG", 0}, {"AppRate_LowRatingMSG", 0},
      {"AppRate_PostPoneBtnTXT", 0}, {"AppRate_RateBtnTXT", 0},  {"AppRate_RefuseBtnTXT", 0},
      {"UI_Label_Level", 1},       {"UI_Label_LevelScore", 2},   {"UI_Label_Rank", 1},
      {"UI_Label_TopPlayer", 0},   {"UI_Label_DieMark", 1},      {"UI_Label_Use", 0},
      {"UI_Label_Hours", 1},
  };
  for (int number = 1; number <= MissionCV::FullCount; ++number) {
    // D2 pads to two digits, so mission 3 looks up UI_Mission03.
    terms[platform::Format("UI_Mission{0:D2}", number)] = 0;
  }
  for (int index = 0; index < SkinCV::SkinFullCount; ++index) {
    terms[platform::Format("UI_SkinName{0:D2}", index)] = 0;
  }
  const platform::ServiceCaptions captions = GameServiceCaptions();
  // Walks the caption fields through member pointers, so a field added to that list is covered
  // without a change here. The fields hold term keys, and only adRewardIn is filled with an
  // argument.
  for (std::string platform::ServiceCaptions::*caption : platform::kServiceCaptionFields) {
    terms[captions.*caption] = caption == &platform::ServiceCaptions::adRewardIn ? 1 : 0;
  }
  return terms;
}

// Argument indices the text's placeholders use; -1 stands for a malformed placeholder.
std::set<int> PlaceholderIndices(const std::string& text) {
  // A set, so a text may use {0} twice and still count as taking one argument.
  std::set<int> indices;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      // A doubled brace is an escaped literal and is skipped as a pair; a lone closing brace is
      // malformed.
      if (i + 1 < text.size() && text[i + 1] == '}') ++i;
      else indices.insert(-1);
      continue;
    }
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int index = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') index = index * 10 + (text[j++] - '0');
    const std::size_t close = text.find('}', j);
    // Needs at least one digit, a closing brace, and nothing but a format or alignment part
    // between them. "{0:N0}" gives 0, while "{}" and "{0x}" give -1. The close is tested before
    // text[j] is read, which keeps j inside the text.
    const bool wellFormed = j > i + 1 && close != std::string::npos &&
                            (close == j || text[j] == ':' || text[j] == ',');
    indices.insert(wellFormed ? index : -1);
    if (close == std::string::npos) break;
    // Stops on the closing brace and lets the loop step past it; otherwise it would be taken for a
    // lone one.
    i = close;
  }
  return indices;
}

// Uses the game's own formatter because std::to_string would write 1.5 as "1.500000".
std::string SpeedText(float speedRate) { return platform::Format("{0}", speedRate); }

// The table is read as the game reads it, into the running engine.
class TermTableTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    std::ifstream in(kTermFile);
    ASSERT_TRUE(in) << kTermFile;
    // With exceptions off, a syntax error yields a discarded value, which the next line reports as
    // a failure.
    file_ = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(file_.is_discarded()) << "terms.json is not valid JSON";
    ASSERT_TRUE(Localization::LoadFile(kTermFile));
  }

  // Leaves the chosen language current for whatever runs next. It uses EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  std::string TermIn(const std::string& language, const std::string& key) {
    EXPECT_TRUE(Localization::SetCurrentLanguage(language));
    return Localization::Term(key);
  }

  // The raw file beside the loaded table, so tests can walk its keys, including those no code
  // looks up.
  nlohmann::json file_;
};

TEST_F(TermTableTest, OffersBothLanguages) {
  EXPECT_EQ(Localization::Languages(), kLanguages);
}

TEST_F(TermTableTest, EveryLookedUpTermExistsInBothLanguagesWithItsArguments) {
  const std::map<std::string, int> terms = LookedUpTerms();
  // 33 fixed keys, 27 missions and 16 skins make 76; the service captions bring the remaining 15.
  // A repeated key would merge in the map and lower the total.
  ASSERT_EQ(terms.size(), 91u);
  for (const auto& [key, argumentCount] : terms) {
    std::set<int> expected;
    // Two arguments expect {0, 1} and none expects an empty set, so a text that drops an argument
    // fails just like one that asks for too many.
    for (int i = 0; i < argumentCount; ++i) expected.insert(i);
    std::vector<platform::FormatArg> args(argumentCount, platform::FormatArg(7));
    for (const std::string& language : kLanguages) {
      SCOPED_TRACE(key + " in " + language);
      ASSERT_TRUE(Localization::HasTerm(key));
      const std::string text = TermIn(language, key);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(PlaceholderIndices(text), expected) << text;
      // Created anew for each text and before the formatting, so the errors counted belong to this
      // text.
      platform::LogCapture log;
      const std::string filled = platform::FormatSpan(text, args);
      EXPECT_EQ(log.Count(platform::LogLevel::Error), 0) << text;
      EXPECT_EQ(filled.find('{'), std::string::npos) << filled;
    }
  }
}

TEST_F(TermTableTest, EveryOtherTermIsAStaticLabelWithoutArguments) {
  const std::map<std::string, int> lookedUp = LookedUpTerms();
  ASSERT_TRUE(file_["terms"].is_object());
  int labels = 0;
  for (const auto& [key, texts] : file_["terms"].items()) {
    if (lookedUp.count(key) > 0) continue;
    SCOPED_TRACE(key);
    // True only when the key starts with the prefix. A leftover key without it is a term that
    // nothing uses.
    EXPECT_EQ(key.rfind("UI_Label_", 0), 0u) << "a term no code looks up";
    for (const std::string& language : kLanguages) {
      ASSERT_TRUE(texts.contains(language)) << language;
      const std::string text = texts[language].get<std::string>();
      EXPECT_FALSE(text.empty()) << language;
      EXPECT_TRUE(PlaceholderIndices(text).empty()) << language << ": " << text;
    }
    ++labels;
  }
  // Without this the test would pass even if the loop had found no label.
  EXPECT_GT(labels, 0);
}

// A description that names a wrong goal, time limit, start HP or speed misleads the player.
TEST_F(TermTableTest, MissionDescriptionsNameTheirRules) {
  for (const MissionInformation& mission : MissionCV::missions) {
    // The figures the text must contain. Mission 5 has an HP of -1, which adds nothing, but its 30
    // seconds and its speed of 1.5 must be named.
    std::vector<std::string> numbers;
    if (mission.MaxValue > 0) numbers.push_back(platform::FormatNumber(mission.MaxValue, "N0"));
    if (mission.time > 0) numbers.push_back(std::to_string(mission.time));
    if (mission.hp > 0) numbers.push_back(std::to_string(mission.hp));
    if (mission.speedRate != 1.0f) numbers.push_back(SpeedText(mission.speedRate));
    for (const std::string& language : kLanguages) {
      SCOPED_TRACE("mission " + std::to_string(mission.number) + " in " + language);
      const std::string text = TermIn(language, platform::Format("UI_Mission{0:D2}", mission.number));
      for (const std::string& number : numbers) {
        EXPECT_NE(text.find(number), std::string::npos) << number << " missing from: " << text;
      }
    }
  }
}

// The Korean texts that put a particle after a filled-in word write both its forms, and
// the word chooses: every skin name ends in "드릴" (을), while a count of missions may end
// in a vowel (2, 이: 를).
TEST_F(TermTableTest, KoreanParticlesAfterAFilledInWordSuitTheWord) {
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  for (int index = 0; index < SkinCV::SkinFullCount; ++index) {
    const std::string name = SkinCV::GetName(index);
    SCOPED_TRACE(name);
    // Compares the whole sentence, so a wrong particle fails and so does a text that still shows
    // both forms.
    EXPECT_EQ(Localization::FormatTerm("UI_BuySkinNote", {name}), name + "을 구매할까요?");
    EXPECT_EQ(Localization::FormatTerm("UI_GetSkinMsg", {name}), name + "을 얻었어요!");
  }
  struct Count {
    int missions;
    const char* text;
  };
  // The particle follows the number as it is read aloud: 7 (칠) and 10 (십) end in a consonant and
  // take 을, while 2 (이) and 25 (이십오) end in a vowel and take 를.
  for (const Count& c : {Count{7, "미션 1~7을 모두 클리어하면 얻을 수 있어요!"},
                         Count{2, "미션 1~2를 모두 클리어하면 얻을 수 있어요!"},
                         Count{10, "미션 1~10을 모두 클리어하면 얻을 수 있어요!"},
                         Count{25, "미션 1~25를 모두 클리어하면 얻을 수 있어요!"}}) {
    EXPECT_EQ(Localization::FormatTerm("UI_MissionClearCondition", {c.missions}), c.text);
  }
}

// Every Korean text speaks to the player in the same polite style: none ends a sentence
// in the formal "-니다".
TEST_F(TermTableTest, KoreanTextsKeepOnePoliteStyle) {
  // Covers every key in the file, static labels included.
  for (const auto& [key, texts] : file_["terms"].items()) {
    const std::string text = texts["Korean"].get<std::string>();
    // Searches the whole text, so the ending is refused in mid-sentence as well.
    EXPECT_EQ(text.find("니다"), std::string::npos) << key << ": " << text;
  }
}

}  // namespace
}  // namespace deepdrill
