#include "platform/Input.h"

namespace deepdrill::platform {

bool Input::PointerDown() { return down_; }
bool Input::PointerUp() { return up_; }
bool Input::PointerHeld() { return held_; }
Vector2 Input::PointerPosition() { return position_; }
bool Input::BackKeyDown() { return back_; }

void Input::FeedPointer(bool down, Vector2 pos) { pending_.push_back({true, down, pos}); }

void Input::FeedBackKey() { pending_.push_back({false, false, {}}); }

void Input::Reset() {
  pending_.clear();
  down_ = up_ = held_ = back_ = false;
  position_ = {};
}

void Input::BeginFrame() {
  down_ = up_ = back_ = false;
  for (const Event& e : pending_) {
    if (!e.isPointer) {
      back_ = true;
      continue;
    }
    position_ = e.pos;
    if (e.down && !held_) down_ = true;
    if (!e.down && held_) up_ = true;
    held_ = e.down;
  }
  pending_.clear();
}

}  // namespace deepdrill::platform
