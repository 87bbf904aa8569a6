/*
 * Checks term lookup from a JSON table to the text shown: a table is loaded, one of its languages
 * is made current, and terms are then read in that language. The fixture's tests work on the
 * running engine's table, language and listeners, so SetUp loads the table first and picks the
 * language second. Warnings and errors are counted with a LogCapture made just before the calls
 * under test. The locale tests at the end use no engine; they turn locale names and environment
 * variables into a language name.
 */
#include "platform/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/Format.h"

namespace deepdrill::platform {
namespace {

constexpr const char* kTable = R"({
  "languages": ["English", "Korean"],
  "terms": {
    "CompleteLevel": {"English": "Level {0} Complete!", "Korean": "\ub808\ubca8 {0} \uc644\ub8cc!"},
    "UI_Confirm": {"English": "OK", "Korean": "\ud655\uc778"},
    "OnlyEnglish": {"English": "Hello"}
  }
})";

// The table and the language are the running engine's.
class LocalizationTest : public test::EngineFixture {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test goes on with a half-loaded
  // table.
  void SetUp() override {
    ASSERT_TRUE(Localization::LoadJson(kTable));
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  }
};

TEST_F(LocalizationTest, LooksUpTermsInTheCurrentLanguage) {
  EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "Korean"}));
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Format(Localization::Term("CompleteLevel"), 1), "Level 1 Complete!");
  EXPECT_TRUE(Localization::HasTerm("UI_Confirm"));

  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(Localization::CurrentLanguage(), "Korean");
  // The expected text is spelled as UTF-8 bytes: U+B808 in the table becomes EB A0 88. A hex
  // escape swallows any hex digits after it, so the space before the 1 also keeps the digit out of
  // \xA8.
  EXPECT_EQ(Format(Localization::Term("CompleteLevel"), 1), "\xEB\xA0\x88\xEB\xB2\xA8 1 \xEC\x99\x84\xEB\xA3\x8C!");
  EXPECT_EQ(Localization::Term("UI_Confirm"), "\xED\x99\x95\xEC\x9D\xB8");
}

TEST_F(LocalizationTest, ListenersHearRealChangesOnly) {
  int calls = 0;
  std::string seen;
  // The callback holds references to locals of this test, so it must be removed before they go out
  // of scope.
  const int id = Localization::AddLanguageChangedListener([&] {
    ++calls;
    seen = Localization::Term("UI_Confirm");
  });
  EXPECT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "\xED\x99\x95\xEC\x9D\xB8") << "listeners run after the switch";
  // The result says whether the language is known, not whether anything changed: a repeated choice
  // is true without a call, an unknown name is false.
  EXPECT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(calls, 1) << "no change, no call";
  EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Localization::CurrentLanguage(), "Korean") << "an unknown name changes nothing";

  Localization::RemoveLanguageChangedListener(id);
  // An id that this test was never given must be ignored. The switch to English then shows that
  // the real listener is gone, as calls stays at 1.
  Localization::RemoveLanguageChangedListener(id + 1000);
  EXPECT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(calls, 1);
}

TEST_F(LocalizationTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
  int secondCalls = 0;
  int second = 0;
  // The id of the second listener is known only after the next line, so it is captured by
  // reference; a copy would still be 0 when the callback runs. The removal happens while listeners
  // are being called, and the second must be skipped in that same round.
  const int first = Localization::AddLanguageChangedListener([&] { Localization::RemoveLanguageChangedListener(second); });
  second = Localization::AddLanguageChangedListener([&] { ++secondCalls; });
  Localization::SetCurrentLanguage("Korean");
  EXPECT_EQ(secondCalls, 0);
  Localization::RemoveLanguageChangedListener(first);
}

TEST_F(LocalizationTest, MissingTermsAreEmptyWithOneWarning) {
  LogCapture cap;
  EXPECT_FALSE(Localization::HasTerm("NoSuchTerm"));
  EXPECT_EQ(Localization::Term("NoSuchTerm"), "");
  EXPECT_EQ(Localization::Term("NoSuchTerm"), "");
  // One HasTerm and two Term calls leave a single warning between them.
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
  EXPECT_EQ(cap.Count("NoSuchTerm"), 1);

  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  // A term without text in the current language reads as empty, like an unknown one, and gets a
  // warning of its own, which brings the total to 2.
  EXPECT_EQ(Localization::Term("OnlyEnglish"), "");
  EXPECT_EQ(Localization::Term("OnlyEnglish"), "");
  EXPECT_EQ(cap.Count("OnlyEnglish"), 1);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
}

TEST_F(LocalizationTest, ReloadKeepsTheChosenLanguage) {
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  int calls = 0;
  const int id = Localization::AddLanguageChangedListener([&] { ++calls; });
  // A reload calls the listeners even though the language stays Korean, because the texts behind
  // the terms may be new.
  ASSERT_TRUE(Localization::LoadJson(kTable));
  EXPECT_EQ(Localization::CurrentLanguage(), "Korean");
  EXPECT_EQ(calls, 1) << "labels refresh after a reload";
  Localization::RemoveLanguageChangedListener(id);
}

TEST_F(LocalizationTest, BadTablesAreRejectedAndTheOldOneKept) {
  // Each entry breaks one rule, in this order: valid JSON, a language list, at least one language,
  // no duplicates, names that are strings, terms that are objects, texts that are strings, an
  // object at the top.
  const char* bad[] = {
      "not json",
      R"({"terms": {}})",
      R"({"languages": [], "terms": {}})",
      R"({"languages": ["English", "English"], "terms": {}})",
      R"({"languages": ["English", 3], "terms": {}})",
      R"({"languages": ["English"], "terms": {"A": "text"}})",
      R"({"languages": ["English"], "terms": {"A": {"English": 5}}})",
      R"([1, 2])",
  };
  for (const char* text : bad) {
    // A new capture for each table keeps the count at one error per failed load instead of a
    // running sum.
    LogCapture cap;
    EXPECT_FALSE(Localization::LoadJson(text)) << text;
    EXPECT_EQ(cap.Count(LogLevel::Error), 1) << text;
    EXPECT_EQ(Localization::Term("UI_Confirm"), "OK") << text;
  }
}

// A program reads its table before its engine exists (to say at once when it is damaged)
// and hands it over once the engine runs; each engine starts with none, and with no engine
// running there is nothing to look up or load into.
TEST_F(LocalizationTest, ATableReadAheadServesTheEngineItIsGivenToAlone) {
  std::string error;
  std::optional<TermTable> table = TermTable::Parse(R"({"languages": ["Korean", "English"],
      "terms": {"Yes": {"English": "Yes", "Korean": "\ub124"}}})", &error);
  ASSERT_TRUE(table.has_value()) << error;
  EXPECT_EQ(table->Languages(), (std::vector<std::string>{"Korean", "English"}));
  EXPECT_FALSE(TermTable::Parse("[]", &error).has_value());
  EXPECT_FALSE(error.empty());

  // The new engine does not inherit the table from SetUp, so everything below comes from the table
  // handed over.
  RestartEngine();
  EXPECT_TRUE(Localization::Languages().empty());
  EXPECT_EQ(Localization::CurrentLanguage(), "");
  EXPECT_FALSE(Localization::HasTerm("UI_Confirm"));
  // The table leaves the optional as an rvalue, so it counts as moved from after this line and
  // must not be read again.
  Localization::Use(*std::move(table));
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(Localization::Term("Yes"), "Yes");

  // Stops the engine in the middle of the test. GoogleTest calls TearDown again after the body, so
  // it has to cope with a second run.
  test::EngineFixture::TearDown();
  EXPECT_EQ(Localization::Term("Yes"), "");
  EXPECT_FALSE(Localization::SetCurrentLanguage("English"));
  // With no engine to hold the listener, the answer is 0 rather than a usable id.
  EXPECT_EQ(Localization::AddLanguageChangedListener([] {}), 0);
  LogCapture cap;
  EXPECT_FALSE(Localization::LoadJson(kTable));
  EXPECT_EQ(cap.Count("no engine is running"), 1);
}

TEST_F(LocalizationTest, LoadsFromAFile) {
  // The process id in the name keeps test runs at the same time from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("deepdrill-terms-" + std::to_string(::getpid()) + ".json");
  {
    // The block closes the stream, which flushes the text to disk before LoadFile reads it.
    std::ofstream out(file);
    out << R"({"languages": ["English", "Korean"], "terms": {"UI_Cancel": {"English": "Cancel", "Korean": "x"}}})";
  }
  EXPECT_TRUE(Localization::LoadFile(file));
  std::filesystem::remove(file);
  EXPECT_EQ(Localization::Term("UI_Cancel"), "Cancel");
  EXPECT_FALSE(Localization::HasTerm("UI_Confirm")) << "a load replaces the whole table";

  // The file has been removed by now, so this load fails and must name the path in the log once.
  LogCapture cap;
  EXPECT_FALSE(Localization::LoadFile(file));
  EXPECT_EQ(cap.Count(file.string()), 1);
}

TEST(LocalizationLocaleTest, LocaleMapsToLanguage) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The code before the separator must be exactly "ko", in either case: "kok_IN" only begins with
  // those letters and "k" is too short, so both fall back to English.
  const Case cases[] = {
      {"ko_KR.UTF-8", "Korean"}, {"ko", "Korean"},      {"ko-KR", "Korean"},      {"KO_kr", "Korean"},
      {"ko@euro", "Korean"},     {"en_US.UTF-8", "English"}, {"kok_IN", "English"}, {"C", "English"},
      {"", "English"},           {"k", "English"},       {"ja_JP", "English"},
  };
  for (const Case& c : cases) EXPECT_EQ(Localization::LanguageForLocale(c.locale), c.language) << c.locale;
}

// Sets or clears the three locale variables for one test, then puts them back.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Copied into a string because a later setenv may invalidate the pointer from getenv. An
      // empty optional means the variable was unset, which differs from set to "" and is restored
      // differently.
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) Set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // Null removes the variable; any other value, "" included, replaces what is there.
  static void Set(int i, const char* value) {
    if (value) {
      setenv(kNames[i], value, 1);
    } else {
      unsetenv(kNames[i]);
    }
  }
  // Set and the saved values share these indices, so the order here must match the 0, 1, 2 used by
  // the test below.
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(LocalizationLocaleTest, SystemLanguageReadsTheVariablesInOrder) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // The first variable with a non-empty value decides. In the second row LC_ALL says English
  // although both others say Korean; in the fourth, two empty values are passed over and LANG is
  // used.
  const Case cases[] = {
      {"ko_KR.UTF-8", "en_US", "en_US", "Korean"},
      {"en_US", "ko_KR", "ko_KR", "English"},
      {nullptr, "ko_KR", "en_US", "Korean"},
      {"", "", "ko_KR.UTF-8", "Korean"},
      {nullptr, nullptr, nullptr, "English"},
  };
  // Must be made before the first Set, or it would save a test value as the one to restore.
  LocaleEnvironment environment;
  for (const Case& c : cases) {
    LocaleEnvironment::Set(0, c.lcAll);
    LocaleEnvironment::Set(1, c.lcMessages);
    LocaleEnvironment::Set(2, c.lang);
    EXPECT_EQ(Localization::SystemLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace deepdrill::platform
