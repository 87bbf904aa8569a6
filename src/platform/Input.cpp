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
  pending_.push_back({EventKind::PadAxis, false, {}, static_cast<int>(axis), KeptAxis(value)});
}

void Input::FeedWheel(Vector2 notches) {
  pending_.push_back({EventKind::Wheel, false, {KeptWheel(notches.x), KeptWheel(notches.y)}, 0, 0.0f});
}

Vector2 Input::KeptPosition(Vector2 pos) {
  const auto keep = [](float v) {
    if (std::isnan(v)) return 0.0f;
    return std::round(std::clamp(v, -kPositionLimitPx, kPositionLimitPx) / kPositionStepPx) * kPositionStepPx;
  };
  return {keep(pos.x), keep(pos.y)};
}

float Input::KeptAxis(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::round(std::clamp(value, -1.0f, 1.0f) / kAxisStep) * kAxisStep;
}

float Input::KeptWheel(float notches) {
  if (std::isnan(notches)) return 0.0f;
  return std::round(std::clamp(notches, -kWheelLimit, kWheelLimit) / kWheelStep) * kWheelStep;
}

Input::FrameState Input::CurrentFrameState() {
  FrameState state;
  state.down = frame_.down;
  state.up = frame_.up;
  state.back = frame_.back;
  state.held = held_;
  state.position = position_;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    const std::uint32_t bit = 1u << k;
    if (switches_.keyHeld[k]) state.switchesHeld |= bit;
    if (switches_.keyDown[k]) state.switchesDown |= bit;
    if (switches_.keyUp[k]) state.switchesUp |= bit;
  }
  for (std::size_t b = 0; b < kButtonCount; ++b) {
    const std::uint32_t bit = 1u << (kKeyCount + b);
    if (switches_.buttonHeld[b]) state.switchesHeld |= bit;
    if (switches_.buttonDown[b]) state.switchesDown |= bit;
    if (switches_.buttonUp[b]) state.switchesUp |= bit;
  }
  state.axes = axes_;
  state.pads = padCount_;
  state.wheel = wheel_;
  return state;
}

void Input::FeedFrameState(const FrameState& state) {
  pendingState_ = state;
  pendingState_->position = KeptPosition(state.position);
  for (float& axis : pendingState_->axes) axis = KeptAxis(axis);
  pendingState_->wheel = {KeptWheel(state.wheel.x), KeptWheel(state.wheel.y)};
}

void Input::Reset() {
  pending_.clear();
  pendingState_.reset();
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
  if (pendingState_) {
    // A recorded frame: exactly as it was, whatever was fed meanwhile.
    const FrameState& s = *pendingState_;
    frame_ = {s.down, s.up, s.back};
    held_ = s.held;
    position_ = s.position;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
      const std::uint32_t bit = 1u << k;
      switches_.keyHeld[k] = (s.switchesHeld & bit) != 0;
      switches_.keyDown[k] = (s.switchesDown & bit) != 0;
      switches_.keyUp[k] = (s.switchesUp & bit) != 0;
    }
    for (std::size_t b = 0; b < kButtonCount; ++b) {
      const std::uint32_t bit = 1u << (kKeyCount + b);
      switches_.buttonHeld[b] = (s.switchesHeld & bit) != 0;
      switches_.buttonDown[b] = (s.switchesDown & bit) != 0;
      switches_.buttonUp[b] = (s.switchesUp & bit) != 0;
    }
    axes_ = s.axes;
    padCount_ = s.pads;
    wheel_ = s.wheel;
    pending_.clear();
    pendingState_.reset();
    unseenByFixed_ = frame_;
    return;
  }
  for (const Event& e : pending_) {
    const auto i = static_cast<std::size_t>(e.index);
    switch (e.kind) {
      case EventKind::Pointer:
        position_ = KeptPosition(e.pos);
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
