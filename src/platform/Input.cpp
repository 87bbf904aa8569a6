#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace deepdrill::platform {

namespace {

template <class Enum>
std::size_t Index(Enum value) {
  return static_cast<std::size_t>(value);
}

}  // namespace

bool Input::PointerDown() { return inFixedStep_ ? fixed_.down : frame_.down; }
bool Input::PointerUp() { return inFixedStep_ ? fixed_.up : frame_.up; }
bool Input::PointerHeld() { return held_; }
Vector2 Input::PointerPosition() { return position_; }
bool Input::BackKeyDown() { return inFixedStep_ ? fixed_.back : frame_.back; }

bool Input::KeyDown(Key key) { return Index(key) < kKeyCount && switches_.keyDown[Index(key)]; }
bool Input::KeyUp(Key key) { return Index(key) < kKeyCount && switches_.keyUp[Index(key)]; }
bool Input::KeyHeld(Key key) { return Index(key) < kKeyCount && switches_.keyHeld[Index(key)]; }

bool Input::AnyKeyOrButtonDown() {
  const auto isSet = [](bool b) { return b; };
  return std::any_of(switches_.keyDown.begin(), switches_.keyDown.end(), isSet) ||
         std::any_of(switches_.buttonDown.begin(), switches_.buttonDown.end(), isSet);
}

bool Input::PadConnected() { return padCount_ > 0; }
bool Input::PadButtonDown(PadButton b) { return Index(b) < kButtonCount && switches_.buttonDown[Index(b)]; }
bool Input::PadButtonUp(PadButton b) { return Index(b) < kButtonCount && switches_.buttonUp[Index(b)]; }
bool Input::PadButtonHeld(PadButton b) { return Index(b) < kButtonCount && switches_.buttonHeld[Index(b)]; }
float Input::PadAxisRaw(PadAxis axis) { return Index(axis) < kAxisCount ? axes_[Index(axis)] : 0.0f; }

float Input::PadAxisValue(PadAxis axis) {
  const float raw = PadAxisRaw(axis);
  const float magnitude = std::fabs(raw);
  if (magnitude <= kPadDeadZone) return 0.0f;
  const float beyond = std::min((magnitude - kPadDeadZone) / (1.0f - kPadDeadZone), 1.0f);
  return raw < 0.0f ? -beyond : beyond;
}

Vector2 Input::WheelDelta() { return wheel_; }

void Input::FeedPointer(bool down, Vector2 pos) { pending_.push_back({EventKind::Pointer, down, pos, 0, 0.0f}); }

void Input::FeedBackKey() { pending_.push_back({EventKind::BackKey, false, {}, 0, 0.0f}); }

void Input::FeedKey(Key key, bool down) {
  if (Index(key) >= kKeyCount) return;
  pending_.push_back({EventKind::Key, down, {}, static_cast<int>(key), 0.0f});
}

void Input::FeedPadAttached(bool attached) { pending_.push_back({EventKind::PadAttached, attached, {}, 0, 0.0f}); }

void Input::FeedPadButton(PadButton button, bool down) {
  if (Index(button) >= kButtonCount) return;
  pending_.push_back({EventKind::PadButton, down, {}, static_cast<int>(button), 0.0f});
}

void Input::FeedPadAxis(PadAxis axis, float value) {
  if (Index(axis) >= kAxisCount) return;
  // NaN reads as centred: a broken report must not steer.
  const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
  pending_.push_back({EventKind::PadAxis, false, {}, static_cast<int>(axis), clamped});
}

void Input::FeedWheel(Vector2 notches) { pending_.push_back({EventKind::Wheel, false, notches, 0, 0.0f}); }

void Input::Reset() {
  pending_.clear();
  frame_ = unseenByFixed_ = carriedForFixed_ = fixed_ = {};
  inFixedStep_ = false;
  held_ = false;
  position_ = {};
  switches_ = {};
  axes_ = {};
  padCount_ = 0;
  wheel_ = {};
}

void Input::ApplySwitch(bool down, bool& held, bool& wentDown, bool& wentUp) {
  if (down == held) return;
  held = down;
  (down ? wentDown : wentUp) = true;
}

void Input::BeginFrame() {
  // Edges of the last frame that no fixed step saw get this frame too; older ones are
  // stale (frozen time runs no fixed steps, and a press made in a pause must not act
  // once the game runs again).
  carriedForFixed_ = unseenByFixed_;
  frame_ = {};
  switches_.keyDown = {};
  switches_.keyUp = {};
  switches_.buttonDown = {};
  switches_.buttonUp = {};
  wheel_ = {};
  for (const Event& e : pending_) {
    const auto i = static_cast<std::size_t>(e.index);
    switch (e.kind) {
      case EventKind::Pointer:
        position_ = e.pos;
        if (e.down && !held_) frame_.down = true;
        if (!e.down && held_) frame_.up = true;
        held_ = e.down;
        break;
      case EventKind::BackKey:
        frame_.back = true;
        break;
      case EventKind::Key:
        if (e.down && !switches_.keyHeld[i] && static_cast<Key>(e.index) == Key::Escape) frame_.back = true;
        ApplySwitch(e.down, switches_.keyHeld[i], switches_.keyDown[i], switches_.keyUp[i]);
        break;
      case EventKind::PadAttached:
        if (e.down) {
          ++padCount_;
        } else if (padCount_ > 0 && --padCount_ == 0) {
          // What the last controller held goes with it.
          for (std::size_t b = 0; b < kButtonCount; ++b) {
            ApplySwitch(false, switches_.buttonHeld[b], switches_.buttonDown[b], switches_.buttonUp[b]);
          }
          axes_ = {};
        }
        break;
      case EventKind::PadButton:
        if (padCount_ == 0) break;
        if (e.down && !switches_.buttonHeld[i] && static_cast<PadButton>(e.index) == PadButton::B) frame_.back = true;
        ApplySwitch(e.down, switches_.buttonHeld[i], switches_.buttonDown[i], switches_.buttonUp[i]);
        break;
      case EventKind::PadAxis:
        if (padCount_ > 0) axes_[i] = e.value;
        break;
      case EventKind::Wheel:
        wheel_ += e.pos;
        break;
    }
  }
  pending_.clear();
  unseenByFixed_ = frame_;
}

void Input::BeginFixedStep() {
  inFixedStep_ = true;
  fixed_ = {carriedForFixed_.down || unseenByFixed_.down, carriedForFixed_.up || unseenByFixed_.up,
            carriedForFixed_.back || unseenByFixed_.back};
  unseenByFixed_ = carriedForFixed_ = {};
}

void Input::EndFixedSteps() {
  inFixedStep_ = false;
  fixed_ = {};
}

}  // namespace deepdrill::platform
