/*
 * Unpacks a replay's packed steps one at a time into full input states. Next takes a waiting quiet
 * step, a one-byte short form or a full step with optional fields, and hands the fields to the
 * Read methods. Moves are stored as differences, so last_ carries the state from step to step and
 * steps can only be read in order. Any bad field goes through Fail, which ends the reading for
 * good. A plain end of data also returns false, but sets no error.
 */
#include "replay/ReplayStepReader.h"

#include <cstdlib>
#include <utility>

#include "replay/ReplayStepCodes.h"

namespace deepdrill {

namespace {

// Ten bytes hold every 64-bit value; a longer varint is damage.
constexpr int kMaxVarintBytes = 10;
// More changes of the pause than this within one step no window sends.
constexpr std::uint64_t kMaxPauseChanges = 255;
// The screen sizes the game runs at (the command line's limits).
constexpr std::uint64_t kMinScreenPx = 64;
constexpr std::uint64_t kMaxScreenPx = 8192;

}  // namespace

ReplayStepReader::ReplayStepReader(std::string_view packed, const platform::Input::FrameState& before)
    : packed_(packed), last_(before) {
  last_ = Still();
}

// The state of a step in which nothing happens: what is held, the positions and the sticks stay,
// while presses, releases and wheel travel belong to one frame and are cleared.
platform::Input::FrameState ReplayStepReader::Still() const {
  platform::Input::FrameState still = last_;
  still.down = still.up = still.back = false;
  still.switchesDown = still.switchesUp = 0;
  still.wheel = {};
  return still;
}

bool ReplayStepReader::Fail(std::string message) {
  // The message is built before offset_ jumps to the end, so it names the next unread byte. With
  // offset_ at the end and quiet_ at zero, each later Next returns false.
  error_ = "step data at byte " + std::to_string(offset_) + ": " + std::move(message);
  offset_ = packed_.size();
  quiet_ = 0;
  return false;
}

// Joins seven bits a byte, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
bool ReplayStepReader::ReadVarint(std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < kMaxVarintBytes; ++i) {
    if (offset_ >= packed_.size()) return Fail("cut short inside a number");
    const auto byte = static_cast<std::uint8_t>(packed_[offset_++]);
    value |= static_cast<std::uint64_t>(byte & 0x7Fu) << (7 * i);
    if ((byte & 0x80u) == 0) return true;
  }
  return Fail("a number longer than ten bytes");
}

bool ReplayStepReader::ReadMove(float& coordinate) {
  std::uint64_t raw = 0;
  if (!ReadVarint(raw)) return false;
  constexpr auto kLimit = static_cast<std::int64_t>(platform::Input::kPositionLimitPx / platform::Input::kPositionStepPx);
  const std::int64_t delta = replay_codes::UnZigZag(raw);
  // From one edge to the other is twice the limit, so no larger difference can be real. Refusing
  // it here also keeps the sum below from overflowing.
  if (delta < -2 * kLimit || delta > 2 * kLimit) return Fail("the pointer moved beyond the screen's reach");
  const std::int64_t moved = replay_codes::QuarterPixels(coordinate) + delta;
  if (moved < -kLimit || moved > kLimit) return Fail("the pointer moved beyond the screen's reach");
  // Rebuilt from whole quarter pixels so that rounding does not pile up: 10.0 is 40 quarters, a
  // raw 5 decodes to -3, and 37 quarters give 9.25.
  coordinate = static_cast<float>(moved) * platform::Input::kPositionStepPx;
  return true;
}

bool ReplayStepReader::ReadSize(int& px) {
  std::uint64_t raw = 0;
  if (!ReadVarint(raw)) return false;
  // Checked as 64 bits, before the cast to int could cut a huge value down to a plausible one.
  if (raw < kMinScreenPx || raw > kMaxScreenPx) return Fail("a screen size of " + std::to_string(raw) + " pixels");
  px = static_cast<int>(raw);
  return true;
}

// Reads three bit masks, one bit per key or button, and checks them against what was held before.
// The masks reach the state only once all the tests have passed.
bool ReplayStepReader::ReadSwitches(platform::Input::FrameState& in) {
  std::uint64_t held = 0;
  std::uint64_t down = 0;
  std::uint64_t up = 0;
  if (!ReadVarint(held) || !ReadVarint(down) || !ReadVarint(up)) return false;
  if (((held | down | up) & ~static_cast<std::uint64_t>(replay_codes::kSwitchBits)) != 0) {
    return Fail("a key or button this game does not know");
  }
  const std::uint64_t before = last_.switchesHeld;
  // Per key and button, as for the pointer: one edge alone decides how it is left.
  const std::uint64_t pressOnly = down & ~up;
  const std::uint64_t releaseOnly = up & ~down;
  const std::uint64_t neither = ~(down | up);
  // A lone press needs the key up before and held after; a lone release needs the reverse. With
  // key 0 held, held 10, down 10, up 01 in binary passes: key 1 goes down and key 0 comes up. A
  // key with both edges is in none of the three masks and may end either way.
  if ((pressOnly & (~held | before)) != 0) return Fail("a key pressed that could not be");
  if ((releaseOnly & (held | ~before)) != 0) return Fail("a key released that could not be");
  if ((neither & (held ^ before) & replay_codes::kSwitchBits) != 0) return Fail("a key changed without a press or a release");
  in.switchesHeld = static_cast<std::uint32_t>(held);
  in.switchesDown = static_cast<std::uint32_t>(down);
  in.switchesUp = static_cast<std::uint32_t>(up);
  return true;
}

bool ReplayStepReader::ReadAxes(platform::Input::FrameState& in) {
  constexpr auto kLimit = static_cast<std::int64_t>(1.0f / platform::Input::kAxisStep);
  for (std::size_t a = 0; a < in.axes.size(); ++a) {
    std::uint64_t raw = 0;
    if (!ReadVarint(raw)) return false;
    const std::int64_t delta = replay_codes::UnZigZag(raw);
    if (delta < -2 * kLimit || delta > 2 * kLimit) return Fail("a stick moved beyond its reach");
    const std::int64_t moved = replay_codes::AxisSteps(last_.axes[a]) + delta;
    if (moved < -kLimit || moved > kLimit) return Fail("a stick moved beyond its reach");
    in.axes[a] = static_cast<float>(moved) * platform::Input::kAxisStep;
  }
  return true;
}

bool ReplayStepReader::ReadWheel(platform::Input::FrameState& in) {
  constexpr auto kLimit = static_cast<std::int64_t>(platform::Input::kWheelLimit / platform::Input::kWheelStep);
  for (float* notches : {&in.wheel.x, &in.wheel.y}) {
    std::uint64_t raw = 0;
    if (!ReadVarint(raw)) return false;
    // Wheel travel is stored as it is, not as a difference, because it starts from zero in each
    // step.
    const std::int64_t steps = replay_codes::UnZigZag(raw);
    if (steps < -kLimit || steps > kLimit) return Fail("a wheel turned further than a frame's input keeps");
    *notches = static_cast<float>(steps) * platform::Input::kWheelStep;
  }
  return true;
}

bool ReplayStepReader::Next(ReplayStep& step) {
  step = {};
  if (quiet_ > 0) {
    --quiet_;
    step.input = Still();
    return true;
  }
  if (offset_ >= packed_.size()) return false;
  const auto flags = static_cast<std::uint8_t>(packed_[offset_++]);
  // Tested before the other short forms, as these bytes have the top bit set too. 0xE3 is 35 above
  // 0xC0; less 32 that leaves 3 quarter pixels, a move of 0.75 to the right.
  if (flags >= replay_codes::kSmallMove) {
    const std::int64_t delta = static_cast<std::int64_t>(flags - replay_codes::kSmallMove) + replay_codes::kSmallMoveMin;
    if (delta == 0) return Fail("a move of nothing");
    last_ = Still();
    last_.position.x = static_cast<float>(replay_codes::QuarterPixels(last_.position.x) + delta) *
                       platform::Input::kPositionStepPx;
    if (std::abs(last_.position.x) > platform::Input::kPositionLimitPx) return Fail("the pointer moved beyond the screen's reach");
    step.input = last_;
    return true;
  }
  if ((flags & replay_codes::kShortForm) != 0) {
    // 0x85 stands for 5 + 1 = 6 quiet steps. 0xBF is followed by a number added to 64, so a 0
    // after it means exactly 64.
    std::int64_t count = (flags & 0x3Fu) + 1;
    if (flags == replay_codes::kLongQuiet) {
      std::uint64_t more = 0;
      if (!ReadVarint(more)) return false;
      if (more > static_cast<std::uint64_t>(Replay::kMaxSteps)) return Fail("more quiet steps than a run has");
      count = replay_codes::kLongQuietBase + static_cast<std::int64_t>(more);
    }
    // This call hands out the first quiet step itself; the rest wait in quiet_ and use no more
    // bytes.
    quiet_ = count - 1;
    step.input = Still();
    return true;
  }

  platform::Input::FrameState in = Still();
  in.down = (flags & replay_codes::kDown) != 0;
  in.up = (flags & replay_codes::kUp) != 0;
  in.held = (flags & replay_codes::kHeld) != 0;
  in.back = (flags & replay_codes::kBack) != 0;
  // A press and a release in one step may leave the pointer either way; one edge alone
  // decides how it is left, and no edge leaves it as it was.
  if (in.down && !in.up && (!in.held || last_.held)) return Fail("a press the pointer could not make");
  if (!in.down && in.up && (in.held || !last_.held)) return Fail("a release the pointer could not make");
  if (!in.down && !in.up && in.held != last_.held) return Fail("the pointer changed without a press or a release");
  in.position = last_.position;
  if ((flags & replay_codes::kMoveX) != 0 && !ReadMove(in.position.x)) return false;
  if ((flags & replay_codes::kMoveY) != 0 && !ReadMove(in.position.y)) return false;
  if ((flags & replay_codes::kExtras) != 0) {
    if (offset_ >= packed_.size()) return Fail("cut short inside a step");
    const auto more = static_cast<std::uint8_t>(packed_[offset_++]);
    // Fields carry no length, so an unknown one could not be skipped. The known ones must be read
    // in the order below, or each would take another's bytes.
    if ((more & ~replay_codes::kKnownExtras) != 0 || more == 0) return Fail("a step field this game does not know");
    if ((more & replay_codes::kPauseChanges) != 0) {
      std::uint64_t changes = 0;
      if (!ReadVarint(changes)) return false;
      if (changes == 0 || changes > kMaxPauseChanges) return Fail("a step with " + std::to_string(changes) + " pauses");
      step.pauseChanges = static_cast<int>(changes);
    }
    if ((more & replay_codes::kScreenSize) != 0 && (!ReadSize(step.screenWidthPx) || !ReadSize(step.screenHeightPx))) {
      return false;
    }
    if ((more & replay_codes::kSwitches) != 0 && !ReadSwitches(in)) return false;
    if ((more & replay_codes::kAxes) != 0 && !ReadAxes(in)) return false;
    if ((more & replay_codes::kPads) != 0) {
      std::uint64_t pads = 0;
      if (!ReadVarint(pads)) return false;
      if (pads > static_cast<std::uint64_t>(replay_codes::kMaxPads)) return Fail(std::to_string(pads) + " controllers");
      in.pads = static_cast<int>(pads);
    }
    if ((more & replay_codes::kWheel) != 0 && !ReadWheel(in)) return false;
  }
  step.input = in;
  // Kept only after the whole step has been read, since the checks above compare against the step
  // before.
  last_ = in;
  return true;
}

}  // namespace deepdrill
