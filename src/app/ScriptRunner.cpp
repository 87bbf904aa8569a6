/*
 * Turns script steps into pointer, key, controller, wheel and resize events, one frame at a time.
 * BeginFrame starts or continues a step and feeds its input, FrameDrawn saves a requested picture,
 * and EndFrame drops a step whose last frame has passed and moves over steps that take no time.
 * The methods share current_, a pointer into script_'s steps, and lastFrameOfStep_, which
 * FeedCurrentStep sets and EndFrame reads, so the three calls must come in that order. A failure
 * sets finished_, after which they do nothing more.
 */
#include "app/ScriptRunner.h"

#include <system_error>
#include <vector>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/QuotedInput.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UiRenderPass.h"

namespace deepdrill {
namespace {

using platform::GameObject;
using platform::Input;
using platform::Vector2;

// Real time of the run when the current frame began, and when it will have passed.
double FrameStartSec() { return platform::Time::RealtimeSinceStartup() - platform::Time::UnscaledDeltaTime(); }
double FrameEndSec() { return platform::Time::RealtimeSinceStartup(); }

bool OnScreen(Vector2 px) {
  return platform::Rect{0, 0, static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())}
      .Contains(px);
}

// Walks the nodes in draw order and overwrites the point at each match, so there is no early exit:
// stopping at the first match would return the bottom-most object.
std::optional<Vector2> UiTapPoint(std::string_view name) {
  std::vector<platform::UiRenderPass::Node> nodes;
  platform::UiRenderPass::CollectNodes(nodes);
  std::optional<Vector2> point;
  for (const platform::UiRenderPass::Node& node : nodes) {
    const GameObject* object = node.object;
    if (!object->IsAlive() || !object->ActiveInHierarchy() || object->Name() != name) continue;
    // A faded-out group is not drawn at all: the player cannot see it to tap it.
    if (!(node.alpha > 0.0f)) continue;
    const auto* rect = object->GetComponent<platform::RectTransform>();
    if (rect == nullptr) continue;
    const Vector2 centre = rect->ScreenRect().Center();
    // Scrolled out of its mask, its centre shows (and takes presses for) what lies beneath.
    if (node.clipPx && !node.clipPx->Contains(centre)) continue;
    // Later in the draw order is on top, so the last one on the screen wins.
    if (OnScreen(centre)) point = centre;
  }
  return point;
}

// Keeps the best candidate's depth and order together. An object at z 5 with order 9 loses to one
// at z 2 with order 0, and topOrder then drops to 0, so orders are compared only within one depth.
std::optional<Vector2> WorldTapPoint(std::string_view name) {
  const platform::Camera* camera = platform::Camera::Main();
  if (camera == nullptr) return std::nullopt;
  std::optional<Vector2> point;
  float nearestZ = 0.0f;
  int topOrder = 0;
  for (const auto& object : platform::Engine::Current().Objects()) {
    if (!object->IsAlive() || !object->ActiveInHierarchy() || object->Name() != name) continue;
    if (object->GetComponentInParent<platform::Canvas>() != nullptr) continue;  // UI, drawn by the canvas
    const platform::Vector3 world = object->GetTransform().Position();
    if (!camera->IsWithinClipPlanes(world)) continue;
    const platform::Vector3 screen = camera->WorldToScreenPoint(world);
    const Vector2 px{screen.x, screen.y};
    if (!OnScreen(px)) continue;
    const auto* drawable = object->GetComponent<platform::Drawable>();
    const int order = drawable != nullptr ? drawable->sortingOrder : 0;
    // The world draws far to near (larger z first), equal depths by sorting order, then
    // creation order: the last drawn is the one on top.
    if (!point || world.z < nearestZ || (world.z == nearestZ && order >= topOrder)) {
      point = px;
      nearestZ = world.z;
      topOrder = order;
    }
  }
  return point;
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, std::filesystem::path screenshotDir)
    : script_(std::move(script)), screenshotDir_(std::move(screenshotDir)) {
  // Makes an empty script, or one that opens with quit, finished before its first frame.
  SkipStepsWithoutFrames();
}

std::optional<Vector2> ScriptRunner::TapPoint(std::string_view name) {
  if (auto ui = UiTapPoint(name)) return ui;
  return WorldTapPoint(name);
}

// Loops because a step may prove to be already over; the next one then starts in this same frame
// instead of losing it. The loop stops at the first step that takes the frame, or when the run is
// finished.
void ScriptRunner::BeginFrame() {
  lastFrameOfStep_ = false;
  while (!finished_) {
    if (current_ == nullptr) {
      if (next_ >= script_.Steps().size()) {
        finished_ = true;
        return;
      }
      StartStep();
    }
    if (FeedCurrentStep()) return;
    current_ = nullptr;
  }
}

void ScriptRunner::StartStep() {
  current_ = &script_.Steps()[next_++];
  phase_ = 0;
  // Time counts from the start of the frame, not from this call, so the step's first frame counts
  // in full.
  startRealtimeSec_ = FrameStartSec();
}

bool ScriptRunner::FeedCurrentStep() {
  const ScriptStep& step = *current_;
  const long long phase = phase_++;
  switch (step.command) {
    // With frames of 1/60 s, wait 0.05 takes three: the third ends at 0.05 s and is marked as the
    // last. The slack absorbs rounding in the summed times, which could otherwise cost a fourth
    // frame.
    case ScriptCommand::Wait:
      // The frame counts as waited in full: the wait is over once enough frames have passed.
      if (FrameStartSec() - startRealtimeSec_ + platform::kDurationSlackSec >= step.seconds) return false;
      lastFrameOfStep_ = FrameEndSec() - startRealtimeSec_ + platform::kDurationSlackSec >= step.seconds;
      return true;
    case ScriptCommand::Frames:
      if (phase >= step.frames) return false;
      lastFrameOfStep_ = phase + 1 >= step.frames;
      return true;
    case ScriptCommand::Tap:
    case ScriptCommand::TapAt:
      // The point is looked up once, on the press, and kept in tapPx_, so the release lands on the
      // same pixel even if the object has moved or vanished in between.
      if (phase == 0) {
        if (step.command == ScriptCommand::Tap) {
          const std::optional<Vector2> point = TapPoint(step.name);
          if (!point) {
            Fail("tap: no visible object named " + platform::QuotedInput(step.name));
            return true;
          }
          tapPx_ = *point;
        } else {
          tapPx_ = step.fromPx;
        }
        Input::FeedPointer(true, tapPx_);
      } else {
        Input::FeedPointer(false, tapPx_);
        lastFrameOfStep_ = true;
      }
      return true;
    case ScriptCommand::Drag: {
      // The press always has a frame to itself, so even a drag of 0 seconds takes two frames.
      if (phase == 0) {
        Input::FeedPointer(true, step.fromPx);
        return true;
      }
      const double elapsedSec = FrameStartSec() - startRealtimeSec_;
      if (elapsedSec + platform::kDurationSlackSec >= step.seconds) {
        Input::FeedPointer(false, step.toPx);
        lastFrameOfStep_ = true;
      } else {
        // Reached only while time is left, so step.seconds is above zero here. In a drag of 0.1 s,
        // 0.05 s elapsed gives the midpoint.
        Input::FeedPointer(true, Vector2::Lerp(step.fromPx, step.toPx, static_cast<float>(elapsedSec / step.seconds)));
      }
      return true;
    }
    case ScriptCommand::Key:
      // A plain press passes both tests and sends down, then up; Down passes only the first and Up
      // only the second.
      if (step.press != ScriptPress::Up) FeedKey(step.key, true);
      if (step.press != ScriptPress::Down) FeedKey(step.key, false);
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::Pad:
      FeedPad(step);
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::PadAxis:
      if (!padAttached_) {
        padAttached_ = true;
        Input::FeedPadAttached(true);
      }
      Input::FeedPadAxis(step.axis, step.axisValue);
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::Wheel:
      Input::FeedWheel(step.toPx);
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::Resize:
      if (resizer_) {
        resizer_(step.widthPx, step.heightPx);
      } else {
        platform::Screen::SetSize(step.widthPx, step.heightPx);
      }
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::Shot:
      // Without a folder no name is left pending, so EndFrame does not report a missing picture;
      // the step still takes its frame.
      if (!screenshotDir_.empty()) {
        pendingShot_ = step.name;
        platform::Engine::Current().RequestDraw();
      }
      lastFrameOfStep_ = true;
      return true;
    case ScriptCommand::Quit:
      // SkipStepsWithoutFrames normally consumes a quit; this case serves one that BeginFrame
      // reaches right after a step that was already over.
      finished_ = true;
      return true;
  }
  return true;
}

void ScriptRunner::FeedKey(platform::Key key, bool down) {
  if (keyFeed_) {
    keyFeed_(key, down);
  } else {
    Input::FeedKey(key, down);
  }
}

// Disconnect is handled first, so it never plugs the controller in just to remove it. padAttached_
// limits attach events to real changes.
void ScriptRunner::FeedPad(const ScriptStep& step) {
  if (step.press == ScriptPress::Disconnect) {
    if (padAttached_) Input::FeedPadAttached(false);
    padAttached_ = false;
    return;
  }
  if (!padAttached_) {
    padAttached_ = true;
    Input::FeedPadAttached(true);
  }
  // A connect step must stop here: its button field still holds a value, A by default, which would
  // be pressed below.
  if (step.press == ScriptPress::Connect) return;
  if (step.press != ScriptPress::Up) Input::FeedPadButton(step.button, true);
  if (step.press != ScriptPress::Down) Input::FeedPadButton(step.button, false);
}

void ScriptRunner::FrameDrawn(platform::Renderer& renderer) {
  if (pendingShot_.empty() || finished_) return;
  const std::filesystem::path file = screenshotDir_ / (pendingShot_ + ".png");
  // Cleared before saving, since a name still pending in EndFrame means that the frame was not
  // drawn.
  pendingShot_.clear();
  std::error_code ec;
  std::filesystem::create_directories(screenshotDir_, ec);
  if (ec) {
    Fail("shot: cannot create the folder " + platform::QuotedInput(screenshotDir_.string()) + ": " + ec.message());
  } else if (!renderer.SavePng(file)) {
    Fail("shot: cannot write " + platform::QuotedInput(file.string()));
  }
}

void ScriptRunner::EndFrame() {
  if (finished_) return;
  if (!pendingShot_.empty()) {
    pendingShot_.clear();
    Fail("shot: the frame was not drawn");
    return;
  }
  // A step with frames left stays current, and the skipping below then does nothing.
  if (current_ != nullptr && lastFrameOfStep_) current_ = nullptr;
  SkipStepsWithoutFrames();
}

void ScriptRunner::SkipStepsWithoutFrames() {
  // Ending here rather than at the next frame's input keeps a run from playing one frame
  // more than its script asks for.
  while (!finished_ && current_ == nullptr) {
    if (next_ >= script_.Steps().size()) {
      finished_ = true;
      return;
    }
    // Only looks at the step; BeginFrame starts it, so its clock begins with the next frame. A run
    // of wait 0, frames 0 and quit is passed in a single call.
    const ScriptStep& step = script_.Steps()[next_];
    const bool empty = (step.command == ScriptCommand::Wait && step.seconds <= platform::kDurationSlackSec) ||
                       (step.command == ScriptCommand::Frames && step.frames == 0);
    if (step.command == ScriptCommand::Quit) {
      ++next_;
      finished_ = true;
    } else if (empty) {
      ++next_;
    } else {
      return;
    }
  }
}

// Needs current_ still set to name the line, so callers report before the step is dropped.
void ScriptRunner::Fail(std::string problem) {
  error_ = "script line " + std::to_string(current_ != nullptr ? current_->line : 0) + ": " + problem;
  finished_ = true;
}

}  // namespace deepdrill
