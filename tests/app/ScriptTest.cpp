#include "app/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace deepdrill {
namespace {

TEST(ScriptTest, ReadsEveryCommandWithItsLine) {
  std::string error;
  const auto script = Script::Parse(
      "# start the game\n"
      "wait 1.5\n"
      "\n"
      "frames 3\r\n"
      "  tap   Main Camera  \n"
      "tap-at 10 -20.5\n"
      "drag 1 2 3 4 0\n"
      "\t# indented comment\n"
      "key escape\n"
      "shot title_screen-2.v1\n"
      "quit",
      &error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].command, ScriptCommand::Wait);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_DOUBLE_EQ(steps[0].seconds, 1.5);
  EXPECT_EQ(steps[1].command, ScriptCommand::Frames);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[1].frames, 3);
  EXPECT_EQ(steps[2].command, ScriptCommand::Tap);
  EXPECT_EQ(steps[2].name, "Main Camera") << "a name is the rest of the line, trimmed";
  EXPECT_EQ(steps[3].command, ScriptCommand::TapAt);
  EXPECT_EQ(steps[3].fromPx, (platform::Vector2{10.0f, -20.5f}));
  EXPECT_EQ(steps[4].command, ScriptCommand::Drag);
  EXPECT_EQ(steps[4].fromPx, (platform::Vector2{1.0f, 2.0f}));
  EXPECT_EQ(steps[4].toPx, (platform::Vector2{3.0f, 4.0f}));
  EXPECT_DOUBLE_EQ(steps[4].seconds, 0.0);
  EXPECT_EQ(steps[5].command, ScriptCommand::KeyEscape);
  EXPECT_EQ(steps[5].line, 9);
  EXPECT_EQ(steps[6].command, ScriptCommand::Shot);
  EXPECT_EQ(steps[6].name, "title_screen-2.v1");
  EXPECT_EQ(steps[7].command, ScriptCommand::Quit);
  EXPECT_EQ(steps[7].line, 11);

  const auto empty = Script::Parse("\n# nothing to do\n", &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Steps().empty());

  const auto marked = Script::Parse("\xEF\xBB\xBFquit\n", &error);
  ASSERT_TRUE(marked) << "a byte order mark is not part of the first command: " << error;
  EXPECT_EQ(marked->Steps().size(), 1u);
}

TEST(ScriptTest, BadLinesNameTheirLineAndProblem) {
  struct Case {
    const char* text;
    const char* expected;  // the whole error line
  };
  const Case cases[] = {
      {"jump", "script line 1: unknown command \"jump\""},
      {"# ok\nwait", "script line 2: wait takes 1 argument, not 0 (wait SECONDS)"},
      {"wait 1 2", "script line 1: wait takes 1 argument, not 2 (wait SECONDS)"},
      {"wait soon", "script line 1: wait: \"soon\" is not a number"},
      {"wait 1s", "script line 1: wait: \"1s\" is not a number"},
      {"wait nan", "script line 1: wait: \"nan\" is not a number"},
      {"wait inf", "script line 1: wait: \"inf\" is not a number"},
      {"wait -0.5", "script line 1: wait: the time cannot be negative (-0.5)"},
      {"frames 1.5", "script line 1: frames: \"1.5\" is not a whole number of frames (0 or more)"},
      {"frames -1", "script line 1: frames: \"-1\" is not a whole number of frames (0 or more)"},
      {"frames 99999999999999999999", "script line 1: frames: \"99999999999999999999\" is not a whole number of frames (0 or more)"},
      {"tap", "script line 1: tap needs the name of an object (tap NAME)"},
      {"tap-at 1", "script line 1: tap-at takes 2 arguments, not 1 (tap-at X Y)"},
      {"tap-at 1 y", "script line 1: tap-at: \"y\" is not a number"},
      {"tap-at 1e9 0", "script line 1: tap-at: \"1e9\" is far off the screen"},
      {"drag 1 2 3 4", "script line 1: drag takes 5 arguments, not 4 (drag X1 Y1 X2 Y2 SECONDS)"},
      {"drag 1 2 x 4 1", "script line 1: drag: \"x\" is not a number"},
      {"drag 1 2 3 4 -1", "script line 1: drag: the time cannot be negative (-1)"},
      {"key enter", "script line 1: key: unknown key \"enter\" (the one key is escape)"},
      {"key", "script line 1: key takes 1 argument, not 0 (key escape)"},
      {"shot", "script line 1: shot takes 1 argument, not 0 (shot NAME)"},
      {"shot a b", "script line 1: shot takes 1 argument, not 2 (shot NAME)"},
      {"shot ../escape", "script line 1: shot: \"../escape\" is not a plain file name (letters, digits, '-', '_', '.' only)"},
      {"shot /tmp/x", "script line 1: shot: \"/tmp/x\" is not a plain file name (letters, digits, '-', '_', '.' only)"},
      {"shot ..", "script line 1: shot: \"..\" is not a plain file name (letters, digits, '-', '_', '.' only)"},
      {"shot a\x01" "b", "script line 1: shot: \"a\\x01b\" is not a plain file name (letters, digits, '-', '_', '.' only)"},
      {"quit now", "script line 1: quit takes 0 arguments, not 1"},
      {"Wait 1", "script line 1: unknown command \"Wait\""},
      {"wait 1 # a second", "script line 1: wait takes 1 argument, not 4 (wait SECONDS)"},
      {"frames 1\nframes 2\n\n  \nshot\n", "script line 5: shot takes 1 argument, not 0 (shot NAME)"},
      {"frames 1\r\nframes x\r\n", "script line 2: frames: \"x\" is not a whole number of frames (0 or more)"},
      // What the file holds reaches the terminal escaped, never as a control sequence.
      {"\x1b]0;owned\x07 1", "script line 1: unknown command \"\\x1b]0;owned\\x07\""},
      {"wait 1\x1b[2J", "script line 1: wait: \"1\\x1b[2J\" is not a number"},
      {"wait -1\x08\x08", "script line 1: wait: \"-1\\x08\\x08\" is not a number"},
      {"key \xff\xfe", "script line 1: key: unknown key \"\\xff\\xfe\" (the one key is escape)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.expected) << c.text;
  }
}

TEST(ScriptTest, LoadReadsAFileAndNamesOneItCannotRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("deepdrill-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "s.txt";
  { std::ofstream(file) << "frames 2\nshot x\n"; }
  std::string error;
  const auto script = Script::Load(file, &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->Steps().size(), 2u);

  for (const std::filesystem::path& bad : {folder / "missing.txt", folder}) {
    EXPECT_FALSE(Script::Load(bad, &error)) << bad;
    EXPECT_EQ(error, "cannot read the script \"" + bad.string() + "\"");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace deepdrill
