/*
 * Checks how a list of argument strings turns into options or an error text, and how the game's
 * starting language is picked. ParseCommandLine is called directly with the arguments alone, no
 * program name in front, and an empty error means the list was accepted. Most checks are tables of
 * inputs and expected results, with the failing input printed beside the result. The language test
 * needs more than the parser: a running engine with the game's terms loaded, and control of the
 * process's locale variables, which it changes as it goes.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/GameApp.h"
#include "game/GameFiles.h"
#include "platform/QuotedInput.h"

namespace deepdrill {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
  // Values follow their option as separate strings, and -3600.5 is taken as the offset's value
  // although it begins with a dash. One --size value fills two fields: 1536x2048 gives a width of
  // 1536 and a height of 2048.
  const auto r = ParseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/d", "--clock",
                                   "2026-12-22T09:30:00", "--offline", "--lang", "Korean", "--size", "1536x2048",
                                   "--dump-store", "--server-offset", "-3600.5", "--script", "s.txt", "--screenshot",
                                   "shots", "--autoplay", "--version", "--icon", "icon.png", "--timings"});
  // Ends the test on a parse error, since the field checks below would then only repeat the same
  // failure.
  ASSERT_EQ(r.error, "");
  const CommandLine& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.clock, "2026-12-22T09:30:00");
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.lang, "Korean");
  EXPECT_EQ(o.widthPx, 1536);
  EXPECT_EQ(o.heightPx, 2048);
  EXPECT_TRUE(o.dumpStore);
  EXPECT_EQ(o.serverOffsetSec, -3600.5);
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.iconFile, "icon.png");
  EXPECT_TRUE(o.timings);
  EXPECT_FALSE(ParseCommandLine({}).options.timings);
  EXPECT_EQ(o.autoplaySteer, "drag") << "the player drags unless told otherwise";
  EXPECT_FALSE(ParseCommandLine({}).options.autoplay);
  EXPECT_FALSE(ParseCommandLine({}).options.version);
  EXPECT_EQ(ParseCommandLine({}).options.iconFile, "");
  for (const char* how : {"drag", "keys", "stick"}) {
    // --autoplay is left out of this list on purpose: the steering option has to switch it on by
    // itself.
    const auto steered = ParseCommandLine({"--autoplay-steer", how});
    ASSERT_EQ(steered.error, "") << how;
    EXPECT_TRUE(steered.options.autoplay) << "steering the built-in player starts it";
    EXPECT_EQ(steered.options.autoplaySteer, how);
  }
}

TEST(CommandLineTest, ServerOffsetTakesAnySignedNumberOfSeconds) {
  struct Case {
    const char* text;
    double seconds;
  };
  // These values are all exact in a double, so plain equality is enough. The largest, 3155760000,
  // is accepted while the bad-input table refuses 1e12, so any bound on the offset has to lie
  // between the two.
  const Case cases[] = {{"0", 0.0}, {"12.5", 12.5}, {"-86400", -86400.0}, {"1e3", 1000.0}, {"3155760000", 3155760000.0}};
  for (const Case& c : cases) {
    const auto r = ParseCommandLine({"--server-offset", c.text});
    ASSERT_EQ(r.error, "") << c.text;
    EXPECT_EQ(r.options.serverOffsetSec, c.seconds) << c.text;
  }
  EXPECT_FALSE(ParseCommandLine({}).options.serverOffsetSec) << "no option: the clock is left as it is";
}

TEST(CommandLineTest, BadInputNamesTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // Three kinds of bad input: a value that is missing or empty; one that is malformed or out of
  // range, such as month 13, "10s" with its trailing letter, or "nan", which a number parser may
  // well accept; and options that clash. In the last group, --verify is refused beside --headless,
  // --replay or --data-dir, and --replay beside --autoplay, --size or --dump-store.
  const Case cases[] = {
      {{"--fast"}, "unknown option: \"--fast\""},
      {{"--frames"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--data-dir"}, "--data-dir"},
      {{"--clock", "yesterday"}, "--clock"},
      {{"--clock", "2026-13-01T00:00:00"}, "--clock"},
      {{"--lang", "French"}, "--lang"},
      {{"--size", "720"}, "--size"},
      {{"--size", "720x"}, "--size"},
      {{"--size", "0x0"}, "--size"},
      {{"--server-offset"}, "--server-offset"},
      {{"--server-offset", "soon"}, "--server-offset"},
      {{"--server-offset", "10s"}, "--server-offset"},
      {{"--server-offset", "nan"}, "--server-offset"},
      {{"--server-offset", "-inf"}, "--server-offset"},
      {{"--server-offset", "1e12"}, "--server-offset"},
      {{"--script"}, "--script"},
      {{"--script", ""}, "--script"},
      {{"--screenshot"}, "--screenshot"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--icon"}, "--icon"},
      {{"--icon", ""}, "--icon"},
      {{"--autoplay-steer"}, "--autoplay-steer"},
      {{"--autoplay-steer", "mouse"}, "--autoplay-steer"},
      {{"--replay"}, "--replay"},
      {{"--verify", ""}, "--verify"},
      {{"--verify", "r.ddreplay", "--headless"}, "on its own"},
      {{"--verify", "r.ddreplay", "--replay", "r.ddreplay"}, "on its own"},
      {{"--verify", "r.ddreplay", "--data-dir", "d"}, "on its own"},
      {{"--replay", "r.ddreplay", "--autoplay"}, "--autoplay"},
      {{"--replay", "r.ddreplay", "--size", "720x1280"}, "--size"},
      {{"--replay", "r.ddreplay", "--dump-store"}, "--dump-store"},
  };
  for (const Case& c : cases) {
    const auto r = ParseCommandLine(c.args);
    // Input wrongly accepted fails here too: its error is empty, and no mention in the table is.
    // Printing args[0] relies on each case having at least one argument.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " gave: " << r.error;
  }
}

TEST(CommandLineTest, AReplayIsPlayedOrVerifiedFromItsFile) {
  // The counterpart of the clashes in the bad-input table: a replay does go together with
  // --headless, --script, --screenshot and --frames.
  const auto played = ParseCommandLine({"--replay", "best.ddreplay", "--headless", "--script", "s.txt", "--screenshot",
                                        "shots", "--frames", "900"});
  ASSERT_EQ(played.error, "");
  EXPECT_EQ(played.options.replayFile, "best.ddreplay");
  EXPECT_EQ(played.options.verifyFile, "");
  const auto verified = ParseCommandLine({"--verify", "run-000001.ddreplay"});
  ASSERT_EQ(verified.error, "");
  EXPECT_EQ(verified.options.verifyFile, "run-000001.ddreplay");
}

TEST(CommandLineTest, AnUnknownOptionIsEchoedEscapedAndCut) {
  // The escape byte and the newline come back as the visible text \x1b and \x0a, while printable
  // characters such as [2J stay as they are, so echoing the option can't move the cursor or break
  // the line.
  EXPECT_EQ(ParseCommandLine({"--\x1b[2Jx\n"}).error, "unknown option: \"--\\x1b[2Jx\\x0a\"");
  // An option of 1048576 dashes: the message keeps the first kMaxQuotedCharacters of them and
  // marks the cut with dots inside the closing quote.
  const std::string error = ParseCommandLine({std::string(1 << 20, '-')}).error;
  EXPECT_EQ(error, "unknown option: \"" + std::string(platform::kMaxQuotedCharacters, '-') + "...\"");
}

// The languages offered are those of the running engine's term table.
class StartingLanguageTest : public test::EngineFixture {};

TEST_F(StartingLanguageTest, IsTheOptionElseTheStoredChoiceElseTheSystemLocale) {
  struct Case {
    const char* lang;
    const char* chosen;  // the player's stored choice
    const char* locale;
    const char* expected;
  };
  // An empty string stands for no option or no stored choice. In the last case the stored choice
  // is not a language on offer, so it is passed over and the locale decides: ko_KR gives Korean.
  const Case cases[] = {
      {"", "", "ko_KR.UTF-8", "Korean"},
      {"", "", "en_GB.UTF-8", "English"},
      {"English", "", "ko_KR.UTF-8", "English"},
      {"Korean", "", "C", "Korean"},
      {"", "Korean", "en_GB.UTF-8", "Korean"},
      {"", "English", "ko_KR.UTF-8", "English"},
      {"English", "Korean", "ko_KR.UTF-8", "English"},
      {"", "Klingon", "ko_KR.UTF-8", "Korean"},
  };
  // Has to come before any StartingLanguage call, as the languages on offer are read from these
  // terms. It also stops the test before the environment is touched.
  ASSERT_TRUE(LoadGameTerms());
  const char* saved = std::getenv("LANG");
  // Copied because the setenv calls below may overwrite or free the text getenv points to.
  const std::string savedLang = saved ? saved : "";
  // Both of these outrank LANG in the usual locale lookup, so a value set on the machine would
  // hide the one each case sets.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    setenv("LANG", c.locale, 1);
    CommandLine options;
    options.lang = c.lang;
    EXPECT_EQ(StartingLanguage(options, c.chosen), c.expected) << c.lang << " / " << c.chosen << " / " << c.locale;
  }
  // A failed EXPECT in the loop doesn't leave the test, so this line is still reached. saved now
  // only tells whether LANG existed; if it didn't, it is removed rather than left empty.
  if (saved) setenv("LANG", savedLang.c_str(), 1); else unsetenv("LANG");
}

}  // namespace
}  // namespace deepdrill
