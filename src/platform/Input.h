#pragma once
// Input: the primary pointer, the back key, the keyboard keys the game uses, one game
// controller and the mouse wheel, as this frame sees them. The window back end, a script
// or a test feeds events; each one takes effect at the next frame's input step, and the
// down/up flags last exactly that frame. A key or button pressed and let go between two
// frames shows both edges in the frame and is not held at its end.
//
// The back key (Escape, a phone's back key, B on a controller) is also read in fixed steps.
// Read during a fixed step, its edge shows in at most one fixed step: the first one run in
// its own frame or the next. The carry keeps a press made in a frame without a fixed step,
// the single showing keeps a frame with two from seeing it twice, and the limit keeps a
// press made while time is frozen from acting once it runs again. At 60 frames per second
// and normal speed, one of any two frames has a fixed step. The pointer's edges behave the
// same way.
//
// Positions, axes and wheel travel are kept on fine grids (a quarter pixel, 1/4096 of a
// stick's reach, 1/64 of a notch): finer than any hand, and exactly what a recording of a
// frame's input holds, so a recorded frame played again reads the same to the last bit.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Math.h"

namespace deepdrill::platform {

/// The keyboard keys the game reads.
enum class Key { Left, Right, Up, Down, A, D, Enter, Space, Tab, Escape, F11, Count };

/// The buttons of a game controller, by their place on a standard pad (A is the lower face
/// button, B the right one).
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

/// The controller's analogue axes: the left stick, x to the right and y up, -1 to 1.
enum class PadAxis { LeftX, LeftY, Count };

/// Static input state of the current frame.
class Input {
 public:
  /// Stick deflection below which the stick reads as centred.
  static constexpr float kPadDeadZone = 0.25f;

  /// The pointer went down during this frame (in a fixed step: since the previous one, if
  /// it came this frame or the last).
  static bool PointerDown();
  /// The pointer went up during this frame (in a fixed step: since the previous one, if
  /// it came this frame or the last).
  static bool PointerUp();
  /// The pointer is down at the end of this frame's input.
  static bool PointerHeld();
  /// Last known pointer position in screen pixels, origin bottom left.
  static Vector2 PointerPosition();
  /// The back key was pressed during this frame (in a fixed step: since the previous one,
  /// if it came this frame or the last).
  static bool BackKeyDown();

  /// The key went down during this frame.
  static bool KeyDown(Key key);
  /// The key went up during this frame.
  static bool KeyUp(Key key);
  /// The key is held at the end of this frame's input.
  static bool KeyHeld(Key key);
  /// Some key or controller button went down during this frame.
  static bool AnyKeyOrButtonDown();

  /// At least one controller is connected.
  static bool PadConnected();
  /// The button went down during this frame.
  static bool PadButtonDown(PadButton button);
  /// The button went up during this frame.
  static bool PadButtonUp(PadButton button);
  /// The button is held at the end of this frame's input.
  static bool PadButtonHeld(PadButton button);
  /// The axis as last fed, -1 to 1; 0 without a controller.
  static float PadAxisRaw(PadAxis axis);
  /// The axis with the dead zone taken out: 0 up to kPadDeadZone, then rising evenly to
  /// ±1 at full deflection.
  static float PadAxisValue(PadAxis axis);

  /// Wheel travel during this frame in notches: x to the right, y away from the player
  /// (the list's content moves down to show what lies above).
  static Vector2 WheelDelta();

  /// Feeds one pointer sample (down or up at pos); a change of down makes a down/up edge,
  /// a sample while held is a move.
  static void FeedPointer(bool down, Vector2 pos);
  /// Feeds one press of the back key.
  static void FeedBackKey();
  /// Feeds a key going down or up; Escape going down is also a press of the back key. A
  /// down while held and an up while not held change nothing.
  static void FeedKey(Key key, bool down);
  /// Feeds a controller being plugged in (true) or taken away (false). When the last one
  /// goes, every button lets go and the axes centre.
  static void FeedPadAttached(bool attached);
  /// Feeds a controller button going down or up; B going down is also a press of the back
  /// key. Ignored while no controller is connected.
  static void FeedPadButton(PadButton button, bool down);
  /// Feeds an axis position (clamped to -1..1). Ignored while no controller is connected.
  static void FeedPadAxis(PadAxis axis, float value);
  /// Feeds wheel travel in notches (added up over the frame).
  static void FeedWheel(Vector2 notches);

  static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
  static constexpr std::size_t kButtonCount = static_cast<std::size_t>(PadButton::Count);
  static constexpr std::size_t kAxisCount = static_cast<std::size_t>(PadAxis::Count);

  /// Positions are kept as whole multiples of this many pixels.
  static constexpr float kPositionStepPx = 0.25f;
  /// Farthest a kept position lies from the origin on either axis, in pixels.
  static constexpr float kPositionLimitPx = 65536.0f;
  /// Axis positions are kept as whole multiples of this.
  static constexpr float kAxisStep = 1.0f / 4096.0f;
  /// Wheel travel is kept as whole multiples of this many notches, at most kWheelLimit a frame.
  static constexpr float kWheelStep = 1.0f / 64.0f;
  static constexpr float kWheelLimit = 4096.0f;
  /// pos as the pointer keeps it: on the grid, within the limit (not a number reads as 0).
  static Vector2 KeptPosition(Vector2 pos);

  /// Everything a frame's readers see of the input: the pointer, the back key, the keys and
  /// the controller's buttons (one bit each: a key at its Key's index, a button at
  /// kKeyCount plus its PadButton's index), the axes, the controllers connected and the wheel.
  struct FrameState {
    bool down = false;  // the pointer went down during the frame
    bool up = false;    // the pointer went up during the frame
    bool back = false;  // the back key was pressed during the frame
    bool held = false;  // the pointer is down at the end of the frame's input
    Vector2 position;   // kept pointer position
    std::uint32_t switchesHeld = 0;
    std::uint32_t switchesDown = 0;
    std::uint32_t switchesUp = 0;
    std::array<float, kAxisCount> axes{};  // as fed, on the axis grid
    int pads = 0;
    Vector2 wheel;  // on the wheel grid
    bool operator==(const FrameState&) const = default;
  };
  static_assert(kKeyCount + kButtonCount <= 32, "every key and button has its bit in a FrameState");
  /// The state of the current frame (of the last one, between frames).
  static FrameState CurrentFrameState();
  /// Makes the next frame's input exactly state, instead of the events fed for it (they
  /// are dropped): a recorded frame played again. Values are kept on their grids.
  static void FeedFrameState(const FrameState& state);

 private:
  friend class Engine;
  enum class EventKind { Pointer, BackKey, Key, PadAttached, PadButton, PadAxis, Wheel };
  struct Event {
    EventKind kind = EventKind::Pointer;
    bool down = false;
    Vector2 pos;  // pointer position, wheel notches
    int index = 0;  // key, button or axis
    float value = 0.0f;
  };
  /// The frame's input step: clears last frame's edges, then applies the fed events.
  static void BeginFrame();
  /// Start of one fixed step: hands it the edges of this frame and the last that no fixed
  /// step has seen yet.
  static void BeginFixedStep();
  /// End of the frame's fixed steps: reads go back to the frame's edges.
  static void EndFixedSteps();

  struct Edges {
    bool down = false;
    bool up = false;
    bool back = false;
  };
  // Held, went down, went up, per key or button.
  struct Switches {
    std::array<bool, kKeyCount> keyHeld{};
    std::array<bool, kKeyCount> keyDown{};
    std::array<bool, kKeyCount> keyUp{};
    std::array<bool, kButtonCount> buttonHeld{};
    std::array<bool, kButtonCount> buttonDown{};
    std::array<bool, kButtonCount> buttonUp{};
  };
  static void ApplySwitch(bool down, bool& held, bool& wentDown, bool& wentUp);

  static float KeptAxis(float value);
  static float KeptWheel(float notches);

  // What the running engine holds of the input; each engine starts with none of it.
  struct State;
  /// The running engine's state; with no engine running, a state that takes nothing in
  /// (no frame would ever read it) and reads as no input.
  static State& Current();
};

}  // namespace deepdrill::platform
