/*
 * Checks the script parser both ways: good text into steps, bad text into error lines. A test
 * hands a whole script to Script::Parse, or a path to Script::Load, then reads either the ordered
 * steps or the message left in the caller's string. The accepted scripts pin which fields of a
 * step a command fills and which source line it remembers. The rejected ones pin the messages word
 * for word, so a change of wording in the parser has to be made here too. No state passes between
 * tests; the one that needs a file makes its own folder and removes it.
 */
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
  // The text mixes what the parser has to tolerate: whole-line comments, one of them after a tab,
  // a blank line, a CRLF ending, spaces around a command, and a last line without a newline. Of
  // its eleven lines, eight are commands.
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
  // An assertion, not an expectation: the lines below dereference the result, so the test must
  // stop here if there is none.
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].command, ScriptCommand::Wait);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_DOUBLE_EQ(steps[0].seconds, 1.5);
  EXPECT_EQ(steps[1].command, ScriptCommand::Frames);
  EXPECT_EQ(steps[1].line, 4);
  // This line ended in \r\n. A carriage return left on the argument would make it "3\r", which is
  // no whole number.
  EXPECT_EQ(steps[1].frames, 3);
  EXPECT_EQ(steps[2].command, ScriptCommand::Tap);
  EXPECT_EQ(steps[2].name, "Main Camera") << "a name is the rest of the line, trimmed";
  EXPECT_EQ(steps[3].command, ScriptCommand::TapAt);
  EXPECT_EQ(steps[3].fromPx, (platform::Vector2{10.0f, -20.5f}));
  EXPECT_EQ(steps[4].command, ScriptCommand::Drag);
  EXPECT_EQ(steps[4].fromPx, (platform::Vector2{1.0f, 2.0f}));
  EXPECT_EQ(steps[4].toPx, (platform::Vector2{3.0f, 4.0f}));
  // Zero is a valid time for a drag; the table of bad lines shows that a negative one is refused.
  EXPECT_DOUBLE_EQ(steps[4].seconds, 0.0);
  EXPECT_EQ(steps[5].command, ScriptCommand::Key);
  EXPECT_EQ(steps[5].line, 9);
  EXPECT_EQ(steps[6].command, ScriptCommand::Shot);
  EXPECT_EQ(steps[6].name, "title_screen-2.v1");
  EXPECT_EQ(steps[7].command, ScriptCommand::Quit);
  EXPECT_EQ(steps[7].line, 11);

  // A script without commands parses successfully into no steps, so callers tell failure by the
  // result itself and not by an empty list.
  const auto empty = Script::Parse("\n# nothing to do\n", &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Steps().empty());

  // The three bytes are the UTF-8 byte order mark. The last hex escape ends by itself at the q,
  // which is not a hex digit.
  const auto marked = Script::Parse("\xEF\xBB\xBFquit\n", &error);
  ASSERT_TRUE(marked) << "a byte order mark is not part of the first command: " << error;
  EXPECT_EQ(marked->Steps().size(), 1u);
}

TEST(ScriptTest, ReadsKeysControllerWheelAndResizeWithTheirForms) {
  using platform::Key;
  using platform::PadAxis;
  using platform::PadButton;
  std::string error;
  const auto script = Script::Parse(
      "key left\n"
      "key d down\n"
      "key up up\n"
      "key down\n"
      "pad start\n"
      "pad rb down\n"
      "pad left up\n"
      "pad connect\n"
      "pad disconnect\n"
      "pad-axis x -0.75\n"
      "pad-axis y 1\n"
      "wheel 0 -3\n"
      "resize 768 1024\n",
      &error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 13u);
  struct Expected {
    ScriptCommand command;
    ScriptPress press;
  };
  // The forms of the first nine lines, in script order. Each line of this script is a command, so
  // steps[i] comes from line i + 1. The last four steps take no press form and are checked by
  // their own fields below.
  const Expected forms[] = {
      {ScriptCommand::Key, ScriptPress::Tap},        {ScriptCommand::Key, ScriptPress::Down},
      {ScriptCommand::Key, ScriptPress::Up},         {ScriptCommand::Key, ScriptPress::Tap},
      {ScriptCommand::Pad, ScriptPress::Tap},        {ScriptCommand::Pad, ScriptPress::Down},
      {ScriptCommand::Pad, ScriptPress::Up},         {ScriptCommand::Pad, ScriptPress::Connect},
      {ScriptCommand::Pad, ScriptPress::Disconnect},
  };
  for (std::size_t i = 0; i < std::size(forms); ++i) {
    EXPECT_EQ(steps[i].command, forms[i].command) << "line " << i + 1;
    EXPECT_EQ(steps[i].press, forms[i].press) << "line " << i + 1;
  }
  EXPECT_EQ(steps[0].key, Key::Left);
  EXPECT_EQ(steps[1].key, Key::D);
  EXPECT_EQ(steps[2].key, Key::Up) << "the arrow named up, let go";
  EXPECT_EQ(steps[3].key, Key::Down) << "a lone down is the arrow key, pressed and let go";
  EXPECT_EQ(steps[4].button, PadButton::Start);
  EXPECT_EQ(steps[5].button, PadButton::RightShoulder);
  // After pad, left means the d-pad; after key, the same word gave the arrow key in steps[0].
  EXPECT_EQ(steps[6].button, PadButton::DpadLeft);
  EXPECT_EQ(steps[9].command, ScriptCommand::PadAxis);
  EXPECT_EQ(steps[9].axis, PadAxis::LeftX);
  EXPECT_FLOAT_EQ(steps[9].axisValue, -0.75f);
  EXPECT_EQ(steps[10].axis, PadAxis::LeftY);
  // The ends of the range are allowed: 1 is accepted here, while 1.5 is refused in the table of
  // bad lines.
  EXPECT_FLOAT_EQ(steps[10].axisValue, 1.0f);
  EXPECT_EQ(steps[11].command, ScriptCommand::Wheel);
  // A wheel step carries its DX and DY in toPx, the field that holds the end point of a drag.
  EXPECT_EQ(steps[11].toPx, (platform::Vector2{0.0f, -3.0f}));
  EXPECT_EQ(steps[12].command, ScriptCommand::Resize);
  EXPECT_EQ(steps[12].widthPx, 768);
  EXPECT_EQ(steps[12].heightPx, 1024);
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
      {"key return", "script line 1: key: unknown key \"return\" (the keys: left, right, up, down, a, d, enter, space, tab, f11, escape)"},
      {"key", "script line 1: key takes 1 or 2 arguments, not 0 (key NAME [down|up])"},
      {"key left down now", "script line 1: key takes 1 or 2 arguments, not 3 (key NAME [down|up])"},
      {"key left held", "script line 1: key: \"held\" is neither down nor up"},
      {"key Left", "script line 1: key: unknown key \"Left\" (the keys: left, right, up, down, a, d, enter, space, tab, f11, escape)"},
      {"pad", "script line 1: pad takes 1 or 2 arguments, not 0 (pad BUTTON [down|up])"},
      {"pad z", "script line 1: pad: unknown button \"z\" (the buttons: a, b, x, y, back, start, lb, rb, up, down, left, right; or connect, disconnect)"},
      {"pad a sideways", "script line 1: pad: \"sideways\" is neither down nor up"},
      {"pad connect down", "script line 1: pad takes 1 argument, not 2 (pad connect|disconnect)"},
      {"pad-axis x", "script line 1: pad-axis takes 2 arguments, not 1 (pad-axis x|y VALUE)"},
      {"pad-axis z 0.5", "script line 1: pad-axis: unknown axis \"z\" (the axes: x, y)"},
      {"pad-axis x 1.5", "script line 1: pad-axis: \"1.5\" is outside -1 to 1"},
      {"pad-axis y full", "script line 1: pad-axis: \"full\" is not a number"},
      {"wheel 1", "script line 1: wheel takes 2 arguments, not 1 (wheel DX DY)"},
      {"wheel 0 5000", "script line 1: wheel: more than 1000 notches at once"},
      {"resize 720", "script line 1: resize takes 2 arguments, not 1 (resize W H)"},
      {"resize 0 1280", "script line 1: resize: \"0\" is not a screen size in pixels (1 to 16384)"},
      {"resize 720 1280.5", "script line 1: resize: \"1280.5\" is not a screen size in pixels (1 to 16384)"},
      {"resize 720 99999", "script line 1: resize: \"99999\" is not a screen size in pixels (1 to 16384)"},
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
      {"key \xff\xfe", "script line 1: key: unknown key \"\\xff\\xfe\" (the keys: left, right, up, down, a, d, enter, space, tab, f11, escape)"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so a message from the row before cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.expected) << c.text;
  }
}

TEST(ScriptTest, LoadReadsAFileAndNamesOneItCannotRead) {
  // The process id in the folder's name keeps test processes running at the same time out of each
  // other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("deepdrill-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "s.txt";
  { std::ofstream(file) << "frames 2\nshot x\n"; }
  std::string error;
  // The temporary stream above is destroyed at the end of its statement, which flushes and closes
  // the file before Load opens it.
  const auto script = Script::Load(file, &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->Steps().size(), 2u);

  // A directory is tried as well as a missing file because on Linux it can be opened for reading
  // and fail only at the first read, so checking the open alone would not catch it.
  for (const std::filesystem::path& bad : {folder / "missing.txt", folder}) {
    EXPECT_FALSE(Script::Load(bad, &error)) << bad;
    // Both failures give the same wording, but the path differs, so a message left over from the
    // first round would not pass the second.
    EXPECT_EQ(error, "cannot read the script \"" + bad.string() + "\"");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace deepdrill
