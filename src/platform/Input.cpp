/*
 * Queues input as it is fed and turns it, once a frame, into held states and edges that last one
 * frame. The feed methods only append an event or store a whole replacement frame; BeginFrame
 * applies one or the other, so feeding never changes what the current frame reads. Pointer and
 * back key edges also take a second path: BeginFrame marks them unseen, BeginFixedStep hands them
 * to one fixed step, and EndFixedSteps turns the readers back to the frame's edges. Everything is
 * held in one State per engine, reached through Current.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/Engine.h"

namespace deepdrill::platform {

namespace {

// A negative enum value becomes a huge index here, so the single upper bound check in the callers
// rejects it as well.
template <class Enum>
std::size_t Index(Enum value) {
  return static_cast<std::size_t>(value);
}

}  // namespace

// An engine's input: what was fed for the next frame and what this frame reads.
struct Input::State {
  // Applied in feeding order, which matters: each event is compared with the held state the ones
  // before it left.
  std::vector<Event> pending;
  // When set, the next BeginFrame takes this and drops pending.
  std::optional<FrameState> pendingState;
  Edges frame;            // this frame's edges
  Edges unseenByFixed;    // this frame's edges no fixed step has reported yet
  Edges carriedForFixed;  // the same for the last frame; dropped after this one
  Edges fixed;            // the edges of the fixed step running now
  // Stays true from the first fixed step of a frame until EndFixedSteps, and picks which edges the
  // pointer and back key readers return.
  bool inFixedStep = false;
  bool held = false;
  Vector2 position;
  Switches switches;
  std::array<float, kAxisCount> axes{};
  int padCount = 0;
  Vector2 wheel;
};

Input::State& Input::Current() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->FacadeState<State>();
  static State idle;
  // Emptied on each call, so an event pushed by one feed is gone by the next call and the queue
  // cannot grow without an engine.
  idle = {};
  return idle;
}

bool Input::PointerDown() {
  const State& in = Current();
  return in.inFixedStep ? in.fixed.down : in.frame.down;
}
bool Input::PointerUp() {
  const State& in = Current();
  return in.inFixedStep ? in.fixed.up : in.frame.up;
}
bool Input::PointerHeld() { return Current().held; }
Vector2 Input::PointerPosition() { return Current().position; }
bool Input::BackKeyDown() {
  const State& in = Current();
  return in.inFixedStep ? in.fixed.back : in.frame.back;
}

// Unlike the pointer's, key and button edges have no fixed step copy: two fixed steps in one frame
// both see the same press, and a frame without one carries nothing over.
bool Input::KeyDown(Key key) { return Index(key) < kKeyCount && Current().switches.keyDown[Index(key)]; }
bool Input::KeyUp(Key key) { return Index(key) < kKeyCount && Current().switches.keyUp[Index(key)]; }
bool Input::KeyHeld(Key key) { return Index(key) < kKeyCount && Current().switches.keyHeld[Index(key)]; }

// Pointer presses and FeedBackKey do not count here; Escape fed as a key does.
bool Input::AnyKeyOrButtonDown() {
  const Switches& switches = Current().switches;
  const auto isSet = [](bool b) { return b; };
  return std::any_of(switches.keyDown.begin(), switches.keyDown.end(), isSet) ||
         std::any_of(switches.buttonDown.begin(), switches.buttonDown.end(), isSet);
}

bool Input::PadConnected() { return Current().padCount > 0; }
bool Input::PadButtonDown(PadButton b) { return Index(b) < kButtonCount && Current().switches.buttonDown[Index(b)]; }
bool Input::PadButtonUp(PadButton b) { return Index(b) < kButtonCount && Current().switches.buttonUp[Index(b)]; }
bool Input::PadButtonHeld(PadButton b) { return Index(b) < kButtonCount && Current().switches.buttonHeld[Index(b)]; }
float Input::PadAxisRaw(PadAxis axis) { return Index(axis) < kAxisCount ? Current().axes[Index(axis)] : 0.0f; }

// Rescaling what lies beyond the dead zone avoids a jump at its edge: raw 0.625 gives (0.625 -
// 0.25) / 0.75 = 0.5, and raw -0.625 gives -0.5.
float Input::PadAxisValue(PadAxis axis) {
  const float raw = PadAxisRaw(axis);
  const float magnitude = std::fabs(raw);
  if (magnitude <= kPadDeadZone) return 0.0f;
  const float beyond = std::min((magnitude - kPadDeadZone) / (1.0f - kPadDeadZone), 1.0f);
  return raw < 0.0f ? -beyond : beyond;
}

Vector2 Input::WheelDelta() { return Current().wheel; }

void Input::FeedPointer(bool down, Vector2 pos) {
  Current().pending.push_back({EventKind::Pointer, down, pos, 0, 0.0f});
}

void Input::FeedBackKey() { Current().pending.push_back({EventKind::BackKey, false, {}, 0, 0.0f}); }

void Input::FeedKey(Key key, bool down) {
  // BeginFrame indexes its arrays with the event's index unchecked, so values out of range, Count
  // included, must stop here.
  if (Index(key) >= kKeyCount) return;
  Current().pending.push_back({EventKind::Key, down, {}, static_cast<int>(key), 0.0f});
}

void Input::FeedPadAttached(bool attached) {
  Current().pending.push_back({EventKind::PadAttached, attached, {}, 0, 0.0f});
}

void Input::FeedPadButton(PadButton button, bool down) {
  if (Index(button) >= kButtonCount) return;
  Current().pending.push_back({EventKind::PadButton, down, {}, static_cast<int>(button), 0.0f});
}

void Input::FeedPadAxis(PadAxis axis, float value) {
  if (Index(axis) >= kAxisCount) return;
  // NaN reads as centred: a broken report must not steer.
  Current().pending.push_back({EventKind::PadAxis, false, {}, static_cast<int>(axis), KeptAxis(value)});
}

void Input::FeedWheel(Vector2 notches) {
  Current().pending.push_back({EventKind::Wheel, false, {KeptWheel(notches.x), KeptWheel(notches.y)}, 0, 0.0f});
}

// Rounds to the nearest quarter pixel: 10.3 / 0.25 = 41.2, rounded to 41, gives 10.25.
Vector2 Input::KeptPosition(Vector2 pos) {
  const auto keep = [](float v) {
    if (std::isnan(v)) return 0.0f;
    return std::round(std::clamp(v, -kPositionLimitPx, kPositionLimitPx) / kPositionStepPx) * kPositionStepPx;
  };
  return {keep(pos.x), keep(pos.y)};
}

// The step is a power of two, so a value already on the grid comes back unchanged and a recorded
// frame can pass through again. For example, 0.3 becomes 1229/4096.
float Input::KeptAxis(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::round(std::clamp(value, -1.0f, 1.0f) / kAxisStep) * kAxisStep;
}

float Input::KeptWheel(float notches) {
  if (std::isnan(notches)) return 0.0f;
  return std::round(std::clamp(notches, -kWheelLimit, kWheelLimit) / kWheelStep) * kWheelStep;
}

Input::FrameState Input::CurrentFrameState() {
  const State& in = Current();
  FrameState state;
  // Takes the frame's edges even while a fixed step runs, so the result does not depend on when in
  // the frame it is asked for.
  state.down = in.frame.down;
  state.up = in.frame.up;
  state.back = in.frame.back;
  state.held = in.held;
  state.position = in.position;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    const std::uint32_t bit = 1u << k;
    if (in.switches.keyHeld[k]) state.switchesHeld |= bit;
    if (in.switches.keyDown[k]) state.switchesDown |= bit;
    if (in.switches.keyUp[k]) state.switchesUp |= bit;
  }
  for (std::size_t b = 0; b < kButtonCount; ++b) {
    // Buttons follow the 11 keys: A has bit 11, B bit 12. BeginFrame unpacks the same layout, so
    // both must change together.
    const std::uint32_t bit = 1u << (kKeyCount + b);
    if (in.switches.buttonHeld[b]) state.switchesHeld |= bit;
    if (in.switches.buttonDown[b]) state.switchesDown |= bit;
    if (in.switches.buttonUp[b]) state.switchesUp |= bit;
  }
  state.axes = in.axes;
  state.pads = in.padCount;
  state.wheel = in.wheel;
  return state;
}

void Input::FeedFrameState(const FrameState& state) {
  State& in = Current();
  // A second call before the next frame replaces the first.
  in.pendingState = state;
  in.pendingState->position = KeptPosition(state.position);
  for (float& axis : in.pendingState->axes) axis = KeptAxis(axis);
  in.pendingState->wheel = {KeptWheel(state.wheel.x), KeptWheel(state.wheel.y)};
}

// Sets edges but never clears them, so from not held, a down and then an up in one frame leave
// both flags set and held false.
void Input::ApplySwitch(bool down, bool& held, bool& wentDown, bool& wentUp) {
  if (down == held) return;
  held = down;
  (down ? wentDown : wentUp) = true;
}

void Input::BeginFrame() {
  State& in = Current();
  // Edges of the last frame that no fixed step saw get this frame too; older ones are
  // stale (frozen time runs no fixed steps, and a press made in a pause must not act
  // once the game runs again).
  in.carriedForFixed = in.unseenByFixed;
  // Only edges and wheel travel start afresh; held states, position, axes and the controller count
  // carry over from frame to frame.
  in.frame = {};
  in.switches.keyDown = {};
  in.switches.keyUp = {};
  in.switches.buttonDown = {};
  in.switches.buttonUp = {};
  in.wheel = {};
  if (in.pendingState) {
    // A recorded frame: exactly as it was, whatever was fed meanwhile.
    const FrameState& s = *in.pendingState;
    in.frame = {s.down, s.up, s.back};
    in.held = s.held;
    in.position = s.position;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
      const std::uint32_t bit = 1u << k;
      in.switches.keyHeld[k] = (s.switchesHeld & bit) != 0;
      in.switches.keyDown[k] = (s.switchesDown & bit) != 0;
      in.switches.keyUp[k] = (s.switchesUp & bit) != 0;
    }
    for (std::size_t b = 0; b < kButtonCount; ++b) {
      const std::uint32_t bit = 1u << (kKeyCount + b);
      in.switches.buttonHeld[b] = (s.switchesHeld & bit) != 0;
      in.switches.buttonDown[b] = (s.switchesDown & bit) != 0;
      in.switches.buttonUp[b] = (s.switchesUp & bit) != 0;
    }
    in.axes = s.axes;
    in.padCount = s.pads;
    in.wheel = s.wheel;
    // Left in the queue, these events would act one frame late, on top of the replayed one.
    in.pending.clear();
    in.pendingState.reset();
    // A replayed frame's edges reach fixed steps just as fed ones do.
    in.unseenByFixed = in.frame;
    return;
  }
  for (const Event& e : in.pending) {
    const auto i = static_cast<std::size_t>(e.index);
    switch (e.kind) {
      case EventKind::Pointer:
        in.position = KeptPosition(e.pos);
        if (e.down && !in.held) in.frame.down = true;
        if (!e.down && in.held) in.frame.up = true;
        in.held = e.down;
        break;
      case EventKind::BackKey:
        in.frame.back = true;
        break;
      case EventKind::Key:
        // Must come before ApplySwitch, which updates keyHeld; afterwards a fresh press would look
        // like a repeat.
        if (e.down && !in.switches.keyHeld[i] && static_cast<Key>(e.index) == Key::Escape) in.frame.back = true;
        ApplySwitch(e.down, in.switches.keyHeld[i], in.switches.keyDown[i], in.switches.keyUp[i]);
        break;
      case EventKind::PadAttached:
        if (e.down) {
          // All controllers share one set of buttons, so taking away one of two releases nothing.
          // An unplug at a count of 0 is ignored, which keeps the count from going negative.
          ++in.padCount;
        } else if (in.padCount > 0 && --in.padCount == 0) {
          // What the last controller held goes with it.
          for (std::size_t b = 0; b < kButtonCount; ++b) {
            ApplySwitch(false, in.switches.buttonHeld[b], in.switches.buttonDown[b], in.switches.buttonUp[b]);
          }
          in.axes = {};
        }
        break;
      case EventKind::PadButton:
        // The count is the one at this point in the queue: a button fed before its controller's
        // attach event is dropped, even within the same frame.
        if (in.padCount == 0) break;
        if (e.down && !in.switches.buttonHeld[i] && static_cast<PadButton>(e.index) == PadButton::B) {
          in.frame.back = true;
        }
        ApplySwitch(e.down, in.switches.buttonHeld[i], in.switches.buttonDown[i], in.switches.buttonUp[i]);
        break;
      case EventKind::PadAxis:
        if (in.padCount > 0) in.axes[i] = e.value;
        break;
      case EventKind::Wheel:
        in.wheel += e.pos;
        break;
    }
  }
  in.pending.clear();
  in.unseenByFixed = in.frame;
}

// Merges both sets, then empties them. A press in a frame without fixed steps shows in the first
// step of the next frame and not in its second; presses in both frames merge into one edge.
void Input::BeginFixedStep() {
  State& in = Current();
  in.inFixedStep = true;
  in.fixed = {in.carriedForFixed.down || in.unseenByFixed.down, in.carriedForFixed.up || in.unseenByFixed.up,
              in.carriedForFixed.back || in.unseenByFixed.back};
  in.unseenByFixed = in.carriedForFixed = {};
}

// Belongs after the frame's last fixed step; until it runs, pointer and back key readers keep
// returning that step's edges.
void Input::EndFixedSteps() {
  State& in = Current();
  in.inFixedStep = false;
  in.fixed = {};
}

}  // namespace deepdrill::platform
