/*
 * Packs steps as differences from the one before, so that a long run stays small. Add sorts a step
 * into one of three forms: a quiet step that is only counted, a small sideways move in one byte,
 * or a flags byte followed by the fields it announces. The count of quiet steps stays outside
 * packed_ until a different step closes it, and Packed closes it in a copy. The fields must be
 * read back in the order they are appended here, since nothing but the flags marks them.
 */
#include "replay/ReplayStepWriter.h"

#include <cmath>

#include "replay/ReplayStepCodes.h"

namespace deepdrill {

ReplayStepWriter::ReplayStepWriter(const platform::Input::FrameState& before) : last_(before) {
  last_.down = last_.up = last_.back = false;
  last_.switchesDown = last_.switchesUp = 0;
  last_.wheel = {};
}

void ReplayStepWriter::Add(const ReplayStep& step) {
  const platform::Input::FrameState& in = step.input;
  ++count_;
  // Edges last a single step, so they are tested against zero; held switches persist and are
  // compared with last_.
  const bool switchesChange = in.switchesDown != 0 || in.switchesUp != 0 || in.switchesHeld != last_.switchesHeld;
  const bool axesChange = in.axes != last_.axes;
  const bool padsChange = in.pads != last_.pads;
  const bool wheelTurns = in.wheel.x != 0.0f || in.wheel.y != 0.0f;
  const bool extras = step.pauseChanges > 0 || step.screenWidthPx > 0 || switchesChange || axesChange || padsChange ||
                      wheelTurns;
  const bool still = !in.down && !in.up && !in.back && in.held == last_.held && !extras;
  // last_ can stay as it is here, since the held state and position equal it already.
  if (still && in.position == last_.position) {
    ++quiet_;
    return;
  }
  // The waiting quiet steps came earlier, so their bytes must go in before this step's.
  AppendQuiet(packed_, quiet_);
  quiet_ = 0;

  // Both positions become whole units before the subtraction, so the differences add up exactly to
  // the latest position and no rounding error builds up over a drag.
  const std::int64_t dx = replay_codes::QuarterPixels(in.position.x) - replay_codes::QuarterPixels(last_.position.x);
  const std::int64_t dy = replay_codes::QuarterPixels(in.position.y) - replay_codes::QuarterPixels(last_.position.y);
  // Most steps of a drag only move the finger a little across.
  if (still && dy == 0 && dx >= replay_codes::kSmallMoveMin && dx <= replay_codes::kSmallMoveMax) {
    packed_.push_back(static_cast<char>(replay_codes::kSmallMove + (dx - replay_codes::kSmallMoveMin)));
    last_ = in;
    return;
  }
  std::uint8_t flags = 0;
  if (in.down) flags |= replay_codes::kDown;
  if (in.up) flags |= replay_codes::kUp;
  if (in.held) flags |= replay_codes::kHeld;
  if (in.back) flags |= replay_codes::kBack;
  if (dx != 0) flags |= replay_codes::kMoveX;
  if (dy != 0) flags |= replay_codes::kMoveY;
  if (extras) flags |= replay_codes::kExtras;
  packed_.push_back(static_cast<char>(flags));
  // ZigZag keeps small negative moves short as varints: -1 becomes 1 and 1 becomes 2.
  if (dx != 0) replay_codes::AppendVarint(packed_, replay_codes::ZigZag(dx));
  if (dy != 0) replay_codes::AppendVarint(packed_, replay_codes::ZigZag(dy));
  if (extras) {
    std::uint8_t more = 0;
    if (step.pauseChanges > 0) more |= replay_codes::kPauseChanges;
    if (step.screenWidthPx > 0) more |= replay_codes::kScreenSize;
    if (switchesChange) more |= replay_codes::kSwitches;
    if (axesChange) more |= replay_codes::kAxes;
    if (padsChange) more |= replay_codes::kPads;
    if (wheelTurns) more |= replay_codes::kWheel;
    packed_.push_back(static_cast<char>(more));
    if (step.pauseChanges > 0) replay_codes::AppendVarint(packed_, static_cast<std::uint64_t>(step.pauseChanges));
    if (step.screenWidthPx > 0) {
      replay_codes::AppendVarint(packed_, static_cast<std::uint64_t>(step.screenWidthPx));
      replay_codes::AppendVarint(packed_, static_cast<std::uint64_t>(step.screenHeightPx));
    }
    if (switchesChange) {
      replay_codes::AppendVarint(packed_, in.switchesHeld);
      replay_codes::AppendVarint(packed_, in.switchesDown);
      replay_codes::AppendVarint(packed_, in.switchesUp);
    }
    if (axesChange) {
      // One changed axis writes the whole set, an unmoved one as a zero difference, so no index is
      // needed.
      for (std::size_t a = 0; a < in.axes.size(); ++a) {
        replay_codes::AppendVarint(
            packed_, replay_codes::ZigZag(replay_codes::AxisSteps(in.axes[a]) - replay_codes::AxisSteps(last_.axes[a])));
      }
    }
    if (padsChange) replay_codes::AppendVarint(packed_, static_cast<std::uint64_t>(in.pads));
    if (wheelTurns) {
      replay_codes::AppendVarint(packed_, replay_codes::ZigZag(replay_codes::WheelSteps(in.wheel.x)));
      replay_codes::AppendVarint(packed_, replay_codes::ZigZag(replay_codes::WheelSteps(in.wheel.y)));
    }
  }
  last_ = in;
}

std::string ReplayStepWriter::Packed() const {
  // Closing the quiet steps in a copy lets Add go on lengthening the same stretch afterwards.
  std::string out = packed_;
  AppendQuiet(out, quiet_);
  return out;
}

void ReplayStepWriter::AppendQuiet(std::string& out, std::int64_t quiet) {
  if (quiet <= 0) return;
  // A count of zero never gets here, so the byte holds one less: 5 quiet steps are stored as 4.
  if (quiet <= replay_codes::kShortQuietMax) {
    out.push_back(static_cast<char>(replay_codes::kQuiet | (quiet - 1)));
    return;
  }
  out.push_back(static_cast<char>(replay_codes::kLongQuiet));
  // kLongQuietBase must not exceed kShortQuietMax + 1, or the smallest long count would turn
  // negative and be cast to a huge number.
  replay_codes::AppendVarint(out, static_cast<std::uint64_t>(quiet - replay_codes::kLongQuietBase));
}

}  // namespace deepdrill
