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
  frame_ = unseenByFixed_ = carriedForFixed_ = fixed_ = {};
  inFixedStep_ = false;
  held_ = false;
  position_ = {};
}

void Input::BeginFrame() {
  // Edges of the last frame that no fixed step saw get this frame too; older ones are
  // stale (frozen time runs no fixed steps, and a press made in a pause must not act
  // once the game runs again).
  carriedForFixed_ = unseenByFixed_;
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
