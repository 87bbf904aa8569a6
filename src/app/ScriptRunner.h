#pragma once
// ScriptRunner: plays a parsed script into the engine frame by frame, as a player's pointer
// and back key would, and saves the pictures its 'shot' steps ask for.
//
// Each step takes whole frames and the next starts in the frame after:
//   wait S      whole frames until S seconds of real time have passed (headless 1/60 s a
//               frame, so wait 1 is 60 frames and wait 0.01 one; wait 0 takes none)
//   frames N    N frames
//   tap, tap-at pointer down in one frame, up in the next
//   drag        down at the start; then a move every frame along the line; up at the end
//   key, pad    one frame with the key or button pressed and let go, pressed, or let go;
//               the first pad step plugs the virtual controller in, if it is not
//   pad-axis    one frame that moves the stick (it stays there until moved again)
//   wheel       one frame with the wheel's turn
//   resize      one frame at whose start the screen has its new size
//   shot        one frame that draws (saved when a screenshot folder is given)
// The run is finished at 'quit', after the last step, or at the first failure.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "platform/Math.h"

namespace deepdrill::platform {
class Renderer;
}

namespace deepdrill {

/// Feeds one script to the current engine's Input. Call BeginFrame at every frame's input
/// step, FrameDrawn after the frame's picture is drawn and EndFrame after the frame.
class ScriptRunner {
 public:
  /// A runner at the script's first step; shots go to screenshotDir as NAME.png (an empty
  /// folder: shots draw nothing and write nothing).
  ScriptRunner(Script script, std::filesystem::path screenshotDir);

  /// Where key steps go (the window, so its own keys act as on a real keyboard); unset,
  /// straight to Input.
  void SetKeyFeed(std::function<void(platform::Key, bool)> feed) { keyFeed_ = std::move(feed); }
  /// What a resize step does (the window's resize); unset, it sets the Screen's size.
  void SetResizer(std::function<void(int, int)> resize) { resizer_ = std::move(resize); }

  /// Runs the steps due this frame and feeds their input; asks the engine to draw when a
  /// shot is due and a folder is set.
  void BeginFrame();
  /// Writes the pending shot's picture from renderer (the frame just drawn into it).
  void FrameDrawn(platform::Renderer& renderer);
  /// Closes the steps whose last frame this was; reaching 'quit' or the end finishes the run.
  void EndFrame();

  /// True once the run is over: quit, the end of the script, or a failure.
  bool Finished() const { return finished_; }
  /// The failure as "script line N: <problem>"; empty while all went well.
  const std::string& Error() const { return error_; }

  /// The screen pixel a tap on name presses: the centre of the top-most visible active
  /// object so named; UI objects (by draw order, the last drawn on top) before world
  /// objects (by depth, the nearest on top). A UI object counts when its centre is on the
  /// screen and inside its masks and its groups have not faded it out; nullopt when none.
  static std::optional<platform::Vector2> TapPoint(std::string_view name);

 private:
  // True when the current step takes this frame; false when it was already over, so the
  // next step starts in this same frame.
  bool FeedCurrentStep();
  void StartStep();
  // Passes over steps that need no frame (zero waits); reaching 'quit' or the end finishes.
  void SkipStepsWithoutFrames();
  void Fail(std::string problem);
  void FeedKey(platform::Key key, bool down);
  void FeedPad(const ScriptStep& step);

  Script script_;
  std::filesystem::path screenshotDir_;
  size_t next_ = 0;                  // index of the step after the current one
  const ScriptStep* current_ = nullptr;
  long long phase_ = 0;              // frames the current step has fed so far
  bool lastFrameOfStep_ = false;     // the current step ends with this frame
  double startRealtimeSec_ = 0.0;
  platform::Vector2 tapPx_;
  std::string pendingShot_;          // shot name waiting for its picture
  bool finished_ = false;
  std::string error_;
  bool padAttached_ = false;         // the virtual controller is plugged in
  std::function<void(platform::Key, bool)> keyFeed_;
  std::function<void(int, int)> resizer_;
};

}  // namespace deepdrill
