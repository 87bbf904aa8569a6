#pragma once
// Script: scripted input for a run, read whole before the run starts so a typo on the last
// line fails before anything is played or saved.
//
//   wait SECONDS            let that much real time of the run pass (1/60 s a frame headless)
//   frames N                let N frames pass
//   tap NAME                press and release on the top-most visible object with that name
//   tap-at X Y              press and release at a screen pixel (origin bottom left, y up)
//   drag X1 Y1 X2 Y2 SEC    press at the start, move in a straight line, release at the end
//   key NAME                press and let go of a key within one frame: left, right, up,
//                           down, a, d, enter, space, tab, f11, escape (escape is the back key)
//   key NAME down|up        press a key and keep it held, or let it go
//   pad BUTTON              press and let go of a button of the virtual controller: a, b, x,
//                           y, back, start, lb, rb, up, down, left, right (the d-pad)
//   pad BUTTON down|up      press a button and keep it held, or let it go
//   pad connect|disconnect  plug the virtual controller in, or take it away
//   pad-axis AXIS VALUE     hold the left stick's axis (x or y, y up) at VALUE, -1 to 1
//   wheel DX DY             turn the mouse wheel by notches (DY up: away from the player)
//   resize W H              give the screen a new size in pixels, as a resized window does
//   shot NAME               draw the frame and save it as NAME.png in the screenshot folder
//   quit                    end the run
//   # ...                   a comment; blank lines are skipped too

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace deepdrill {

/// What one script line asks for.
enum class ScriptCommand { Wait, Frames, Tap, TapAt, Drag, Key, Pad, PadAxis, Wheel, Resize, Shot, Quit };

/// How a key or button step acts: press and let go in one frame, press and hold, let go;
/// for the controller also plug in and take away.
enum class ScriptPress { Tap, Down, Up, Connect, Disconnect };

/// One command with its arguments and the line it came from.
struct ScriptStep {
  ScriptCommand command = ScriptCommand::Quit;
  int line = 0;                   // 1-based line in the file
  double seconds = 0.0;           // wait, drag
  long long frames = 0;           // frames
  std::string name;               // tap: object name; shot: file name without ".png"
  platform::Vector2 fromPx;       // tap-at, drag start
  platform::Vector2 toPx;         // drag end; wheel: the notches
  ScriptPress press = ScriptPress::Tap;                    // key, pad
  platform::Key key = platform::Key::Escape;               // key
  platform::PadButton button = platform::PadButton::A;     // pad
  platform::PadAxis axis = platform::PadAxis::LeftX;       // pad-axis
  float axisValue = 0.0f;                                  // pad-axis
  int widthPx = 0;                                         // resize
  int heightPx = 0;                                        // resize
};

/// A parsed script: the steps in file order.
class Script {
 public:
  /// Parses a whole script; nullopt with *error = "script line N: <problem>" at the first
  /// bad line (unknown command, wrong argument count, bad number, negative time, a shot
  /// name that is not a plain file name).
  static std::optional<Script> Parse(std::string_view text, std::string* error);
  /// Reads and parses a script file; a file that cannot be read is an error naming it.
  static std::optional<Script> Load(const std::filesystem::path& file, std::string* error);

  /// True for a shot name made only of letters, digits, '-', '_' and '.' that is not all dots.
  static bool IsPlainFileName(std::string_view name);

  const std::vector<ScriptStep>& Steps() const { return steps_; }
  /// The first line that feeds input (anything but wait, frames, shot and quit); 0 when
  /// none does.
  int FirstInputLine() const;

 private:
  std::vector<ScriptStep> steps_;
};

}  // namespace deepdrill
