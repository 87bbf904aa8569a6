// Index
//   [SECTION] Lines          one step a line: words, key and button names, the parser
//   [SECTION] Script         a whole script parsed or loaded

#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/QuotedInput.h"

namespace deepdrill {
namespace {

// Turns the text of a script into a list of steps, or into one message naming the line that
// stopped it. Script::Load reads a file and hands its text to Script::Parse, which cuts it into
// lines, trims them and gives each remaining line to a fresh LineParser. That parser picks a
// branch by the first word, checks the arguments and fills the caller's ScriptStep in place; an
// empty problem string means the step is kept. Words travel as views into the script text, so that
// text has to stay alive until parsing ends.
constexpr std::string_view kBlank = " \t\r\v\f";

// [SECTION] Lines

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

// Runs of blanks count as one separator, so no word is ever empty. The last word has no blank
// after it: the search gives npos, which std::min turns into the text's end.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(kBlank, pos);
    if (pos == std::string_view::npos) break;
    const size_t end = std::min(text.find_first_of(kBlank, pos), text.size());
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

constexpr double kFarOffScreenPx = 1e6;
// Larger than any screen a picture can be drawn for.
constexpr int kLargestScreenPx = 16384;
// More than a wheel turns in one go; a larger number is a typo.
constexpr double kMostWheelNotches = 1000.0;

struct KeyName {
  std::string_view name;
  platform::Key key;
};
// Names match exactly, in lower case. The order here is also the order in which an unknown key's
// message lists them.
constexpr KeyName kKeyNames[] = {
    {"left", platform::Key::Left},   {"right", platform::Key::Right}, {"up", platform::Key::Up},
    {"down", platform::Key::Down},   {"a", platform::Key::A},         {"d", platform::Key::D},
    {"enter", platform::Key::Enter}, {"space", platform::Key::Space}, {"tab", platform::Key::Tab},
    {"f11", platform::Key::F11},     {"escape", platform::Key::Escape},
};

struct ButtonName {
  std::string_view name;
  platform::PadButton button;
};
// Kept apart from the keys because "a", "up", "down", "left" and "right" are in both tables and
// mean different inputs.
constexpr ButtonName kButtonNames[] = {
    {"a", platform::PadButton::A},
    {"b", platform::PadButton::B},
    {"x", platform::PadButton::X},
    {"y", platform::PadButton::Y},
    {"back", platform::PadButton::Back},
    {"start", platform::PadButton::Start},
    {"lb", platform::PadButton::LeftShoulder},
    {"rb", platform::PadButton::RightShoulder},
    {"up", platform::PadButton::DpadUp},
    {"down", platform::PadButton::DpadDown},
    {"left", platform::PadButton::DpadLeft},
    {"right", platform::PadButton::DpadRight},
};

// A template because the two tables hold different types; an entry needs just a name. The keys
// come out as "left, right, up, ...".
template <class Table>
std::string NameList(const Table& table) {
  std::string list;
  for (const auto& entry : table) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

// Reads one line's arguments into a step. Every check does nothing once one has failed,
// so the first problem of the line is the one reported.
class LineParser {
 public:
  LineParser(std::string_view command, std::vector<std::string_view> args, ScriptStep& step)
      : command_(command), args_(std::move(args)), step_(step) {}

  /// The problem with the line, or an empty string when it is good.
  std::string Parse(std::string_view restOfLine) {
    if (command_ == "wait") {
      step_.command = ScriptCommand::Wait;
      // The value of the && chain is dropped on purpose: a failure is already recorded in
      // problem_. Count must come first, since the readers index args_ without checking its size.
      Count(1, "SECONDS") && Seconds(0, step_.seconds);
    } else if (command_ == "frames") {
      step_.command = ScriptCommand::Frames;
      Count(1, "N") && WholeFrames(0, step_.frames);
    } else if (command_ == "tap") {
      step_.command = ScriptCommand::Tap;
      // The name is the rest of the line, so objects named with spaces can be tapped too.
      if (restOfLine.empty()) Fail("tap needs the name of an object (tap NAME)");
      // Taken from the raw rest of the line, not from args_, so blanks inside the name stay as
      // typed, even double ones.
      step_.name = std::string(restOfLine);
    } else if (command_ == "tap-at") {
      step_.command = ScriptCommand::TapAt;
      Count(2, "X Y") && Coordinate(0, step_.fromPx.x) && Coordinate(1, step_.fromPx.y);
    } else if (command_ == "drag") {
      step_.command = ScriptCommand::Drag;
      Count(5, "X1 Y1 X2 Y2 SECONDS") && Coordinate(0, step_.fromPx.x) && Coordinate(1, step_.fromPx.y) &&
          Coordinate(2, step_.toPx.x) && Coordinate(3, step_.toPx.y) && Seconds(4, step_.seconds);
    } else if (command_ == "key") {
      step_.command = ScriptCommand::Key;
      // The down/up word is checked before the name, so a line wrong in both reports that word.
      if (CountBetween(1, 2, "NAME [down|up]") && PressForm(1)) {
        bool known = false;
        for (const KeyName& k : kKeyNames) {
          if (args_[0] == k.name) {
            step_.key = k.key;
            known = true;
          }
        }
        if (!known) Fail("key: unknown key " + platform::QuotedInput(args_[0]) + " (the keys: " + NameList(kKeyNames) + ")");
      }
    } else if (command_ == "pad") {
      step_.command = ScriptCommand::Pad;
      if (CountBetween(1, 2, "BUTTON [down|up]")) {
        // Tested before PressForm because these two words describe the pad itself and take no down
        // or up. CountBetween has let two arguments through, so Count(1) then turns away "pad
        // connect down".
        if (args_[0] == "connect" || args_[0] == "disconnect") {
          step_.press = args_[0] == "connect" ? ScriptPress::Connect : ScriptPress::Disconnect;
          Count(1, "connect|disconnect");
        } else if (PressForm(1)) {
          bool known = false;
          for (const ButtonName& b : kButtonNames) {
            if (args_[0] == b.name) {
              step_.button = b.button;
              known = true;
            }
          }
          if (!known) {
            Fail("pad: unknown button " + platform::QuotedInput(args_[0]) + " (the buttons: " + NameList(kButtonNames) +
                 "; or connect, disconnect)");
          }
        }
      }
    } else if (command_ == "pad-axis") {
      step_.command = ScriptCommand::PadAxis;
      if (Count(2, "x|y VALUE")) {
        if (args_[0] == "x") {
          step_.axis = platform::PadAxis::LeftX;
        } else if (args_[0] == "y") {
          step_.axis = platform::PadAxis::LeftY;
        } else {
          Fail("pad-axis: unknown axis " + platform::QuotedInput(args_[0]) + " (the axes: x, y)");
        }
        double value = 0.0;
        // An unknown axis does not leave the branch, so the value is skipped here once a problem
        // is recorded.
        if (problem_.empty() && Number(1, value)) {
          if (value < -1.0 || value > 1.0) {
            Fail("pad-axis: " + platform::QuotedInput(args_[1]) + " is outside -1 to 1");
          }
          step_.axisValue = static_cast<float>(value);
        }
      }
    } else if (command_ == "wheel") {
      step_.command = ScriptCommand::Wheel;
      double dx = 0.0;
      double dy = 0.0;
      if (Count(2, "DX DY") && Number(0, dx) && Number(1, dy)) {
        if (std::abs(dx) > kMostWheelNotches || std::abs(dy) > kMostWheelNotches) {
          Fail("wheel: more than " + std::to_string(static_cast<int>(kMostWheelNotches)) + " notches at once");
        }
        // The wheel has its turn carried in toPx, so for this command the pair holds notches, not
        // pixels. Either sign is accepted, up to and including 1000.
        step_.toPx = {static_cast<float>(dx), static_cast<float>(dy)};
      }
    } else if (command_ == "resize") {
      step_.command = ScriptCommand::Resize;
      Count(2, "W H") && ScreenSide(0, step_.widthPx) && ScreenSide(1, step_.heightPx);
    } else if (command_ == "shot") {
      step_.command = ScriptCommand::Shot;
      if (Count(1, "NAME") && !Script::IsPlainFileName(args_[0])) {
        Fail("shot: " + platform::QuotedInput(args_[0]) + " is not a plain file name (letters, digits, '-', '_', '.' only)");
      }
      // The check guards the index too: for "shot" with no name Count has failed and args_[0] does
      // not exist.
      if (problem_.empty()) step_.name = std::string(args_[0]);
    } else if (command_ == "quit") {
      step_.command = ScriptCommand::Quit;
      Count(0, "");
    } else {
      Fail("unknown command " + platform::QuotedInput(command_));
    }
    return problem_;
  }

 private:
  // Keeps the first problem and drops later ones. It returns false so that a check can report and
  // end its && chain in one statement.
  bool Fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
    return false;
  }

  // "wait" alone gives "wait takes 1 argument, not 0 (wait SECONDS)". An empty usage, as quit
  // passes, leaves the parentheses out.
  bool Count(size_t expected, std::string_view usage) {
    if (args_.size() == expected) return true;
    std::string problem = std::string(command_) + " takes " + std::to_string(expected) +
                          (expected == 1 ? " argument" : " arguments") + ", not " + std::to_string(args_.size());
    if (!usage.empty()) problem += " (" + std::string(command_) + " " + std::string(usage) + ")";
    return Fail(std::move(problem));
  }

  bool CountBetween(size_t least, size_t most, std::string_view usage) {
    if (args_.size() >= least && args_.size() <= most) return true;
    return Fail(std::string(command_) + " takes " + std::to_string(least) + " or " + std::to_string(most) +
                " arguments, not " + std::to_string(args_.size()) + " (" + std::string(command_) + " " +
                std::string(usage) + ")");
  }

  // The optional word after a key or button: held down, let go, or a press within a frame.
  bool PressForm(size_t index) {
    // Set before the optional word is looked at, so "key left" (one argument, index 1) returns as
    // a tap.
    step_.press = ScriptPress::Tap;
    if (args_.size() <= index) return true;
    if (args_[index] == "down") {
      step_.press = ScriptPress::Down;
    } else if (args_[index] == "up") {
      step_.press = ScriptPress::Up;
    } else {
      return Fail(std::string(command_) + ": " + platform::QuotedInput(args_[index]) + " is neither down nor up");
    }
    return true;
  }

  bool ScreenSide(size_t index, int& out) {
    const std::string_view text = args_[index];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole word must be used up: "800px" parses as 800 but stops at the "p" and is refused. A
    // number too big for int fails through ec, and 0 through the lower limit.
    if (ec != std::errc() || ptr != text.data() + text.size() || out < 1 || out > kLargestScreenPx) {
      return Fail(std::string(command_) + ": " + platform::QuotedInput(text) + " is not a screen size in pixels (1 to " +
                  std::to_string(kLargestScreenPx) + ")");
    }
    return true;
  }

  bool Number(size_t index, double& out) {
    const std::string_view text = args_[index];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // std::from_chars also accepts "inf" and "nan", so the finite test is needed; the range checks
    // of the callers would let nan pass, as its comparisons are false.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(out)) {
      return Fail(std::string(command_) + ": " + platform::QuotedInput(text) + " is not a number");
    }
    return true;
  }

  bool WholeFrames(size_t index, long long& out) {
    const std::string_view text = args_[index];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // "2.5" stops at the point and is refused, and "-1" parses but fails the sign test. 0 is
    // allowed.
    if (ec != std::errc() || ptr != text.data() + text.size() || out < 0) {
      return Fail(std::string(command_) + ": " + platform::QuotedInput(text) + " is not a whole number of frames (0 or more)");
    }
    return true;
  }

  // Reads into a double and narrows to float after the limit is checked, so out keeps its old
  // value when the word is refused. Exactly 1000000 either way still passes.
  bool Coordinate(size_t index, float& out) {
    double value = 0.0;
    if (!Number(index, value)) return false;
    // Far beyond any screen a number is a typo, and it would not fit the pointer's floats.
    if (std::abs(value) > kFarOffScreenPx) return Fail(std::string(command_) + ": " + platform::QuotedInput(args_[index]) + " is far off the screen");
    out = static_cast<float>(value);
    return true;
  }

  bool Seconds(size_t index, double& out) {
    if (!Number(index, out)) return false;
    if (out < 0.0) return Fail(std::string(command_) + ": the time cannot be negative (" + std::string(args_[index]) + ")");
    return true;
  }

  std::string_view command_;
  std::vector<std::string_view> args_;
  // The caller's step, written while checks are still running. After a problem it may be half
  // filled, so the caller must drop it, as Script::Parse does.
  ScriptStep& step_;
  std::string problem_;
};

}  // namespace

// [SECTION] Script

bool Script::IsPlainFileName(std::string_view name) {
  // A name made of dots alone, such as "." or "..", passes the letter test below but names a
  // directory, so it is refused first. Path separators are not in the allowed set, so "a/b" fails
  // in the loop.
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// All or nothing: the first bad line ends the parse with nullopt and no earlier steps are
// returned. error may be null and is written on failure alone. Text with no commands gives a
// script without steps.
std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
  Script script;
  // Some editors start a text file with a byte order mark; it is not part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  int lineNumber = 0;
  size_t start = 0;
  // With <=, text ending in a newline gets one more, empty pass. For "wait 1\n" (7 characters)
  // start goes 0, 7, 8: the second pass sees an empty line and skips it, and 8 ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message or a step
    // matches the line in an editor.
    ++lineNumber;
    // A # marks a comment at the start of a line only. In "wait 1 # x" it is an argument, and the
    // line fails its count.
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> words = Words(line);
    const std::string_view command = words.front();
    words.erase(words.begin());
    ScriptStep step;
    step.line = lineNumber;
    LineParser parser(command, std::move(words), step);
    // The line is trimmed, so the command sits at its start and cutting off its length leaves
    // exactly the arguments.
    const std::string problem = parser.Parse(Trim(line.substr(command.size())));
    if (!problem.empty()) {
      if (error) *error = "script line " + std::to_string(lineNumber) + ": " + problem;
      return std::nullopt;
    }
    script.steps_.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string* error) {
  auto cannotRead = [&] {
    if (error) *error = "cannot read the script " + platform::QuotedInput(file.string());
    return std::nullopt;
  };
  std::error_code ec;
  // The error_code form does not throw: a missing file gives false and, like a directory, ends in
  // the same message.
  if (!std::filesystem::is_regular_file(file, ec)) return cannotRead();
  std::ifstream in(file, std::ios::binary);
  if (!in) return cannotRead();
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return cannotRead();
  return Parse(text, error);
}

// Returns the script line of the first step that is not a wait, frames, shot or quit, or 0 when
// there is none, which no step can have because lines count from 1. For "wait 1", "shot a", "tap
// X" the result is 3.
int Script::FirstInputLine() const {
  for (const ScriptStep& step : steps_) {
    switch (step.command) {
      case ScriptCommand::Wait:
      case ScriptCommand::Frames:
      case ScriptCommand::Shot:
      case ScriptCommand::Quit:
        break;
      // Resize and pad connect land here too, and so would a new command unless it is listed
      // above.
      default:
        return step.line;
    }
  }
  return 0;
}

}  // namespace deepdrill
