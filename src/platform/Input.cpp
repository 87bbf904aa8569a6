#include "platform/Input.h"

namespace deepdrill::platform {

bool Input::PointerDown() { return inFixedStep_ ? fixed_.down : frame_.down; }
bool Input::PointerUp() { return inFixedStep_ ? fixed_.up : frame_.up; }
bool Input::PointerHeld() { return held_; }
Vector2 Input::PointerPosition() { return position_; }
bool Input::BackKeyDown() { return inFixedStep_ ? fixed_.back : frame_.back; }

void Input::FeedPointer(bool down, Vector2 pos) { pending_.push_back({true, down, pos}); }

void Input::FeedBackKey() { pending_.push_back({false, false, {}}); }

void Input::Reset() {
  pending_.clear();
  frame_ = unseenByFixed_ = fixed_ = {};
  inFixedStep_ = false;
  held_ = false;
  position_ = {};
}

void Input::BeginFrame() {
  frame_ = {};
  for (const Event& e : pending_) {
    if (!e.isPointer) {
      frame_.back = true;
      continue;
    }
    position_ = e.pos;
    if (e.down && !held_) frame_.down = true;
    if (!e.down && held_) frame_.up = true;
    held_ = e.down;
  }
  pending_.clear();
  unseenByFixed_.down |= frame_.down;
  unseenByFixed_.up |= frame_.up;
  unseenByFixed_.back |= frame_.back;
}

void Input::BeginFixedStep() {
  inFixedStep_ = true;
  fixed_ = unseenByFixed_;
  unseenByFixed_ = {};
}

void Input::EndFixedSteps() {
  inFixedStep_ = false;
  fixed_ = {};
}

}  // namespace deepdrill::platform
