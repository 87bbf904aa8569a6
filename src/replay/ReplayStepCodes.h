#pragma once
// The bits and numbers of the packed steps of a replay file (see Replay.h), shared by its
// writer and its reader.

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Input.h"

namespace deepdrill::replay_codes {

// First byte of a step.
inline constexpr std::uint8_t kDown = 1u << 0;
inline constexpr std::uint8_t kUp = 1u << 1;
inline constexpr std::uint8_t kHeld = 1u << 2;
inline constexpr std::uint8_t kBack = 1u << 3;
inline constexpr std::uint8_t kMoveX = 1u << 4;
inline constexpr std::uint8_t kMoveY = 1u << 5;
inline constexpr std::uint8_t kExtras = 1u << 6;
// A byte with the top bit set is a short form: 0x80 + n for n + 1 quiet steps (n up to
// 62), 0xBF with a varint of quiet steps beyond kLongQuietBase, 0xC0 + d + 32 for one step
// that only moves the pointer across by d quarter pixels (d from -32 to 31, not 0).
inline constexpr std::uint8_t kShortForm = 1u << 7;
inline constexpr std::uint8_t kQuiet = 0x80;
inline constexpr std::uint8_t kLongQuiet = 0xBF;
inline constexpr std::int64_t kShortQuietMax = 63;
inline constexpr std::int64_t kLongQuietBase = 64;
inline constexpr std::uint8_t kSmallMove = 0xC0;
inline constexpr std::int64_t kSmallMoveMin = -32;
inline constexpr std::int64_t kSmallMoveMax = 31;

// The extras byte.
inline constexpr std::uint8_t kPauseChanges = 1u << 0;
inline constexpr std::uint8_t kScreenSize = 1u << 1;
inline constexpr std::uint8_t kSwitches = 1u << 2;
inline constexpr std::uint8_t kAxes = 1u << 3;
inline constexpr std::uint8_t kPads = 1u << 4;
inline constexpr std::uint8_t kWheel = 1u << 5;
inline constexpr std::uint8_t kKnownExtras = kPauseChanges | kScreenSize | kSwitches | kAxes | kPads | kWheel;

// Every key and controller button a FrameState has a bit for.
inline constexpr std::uint32_t kSwitchBits =
    static_cast<std::uint32_t>((std::uint64_t{1} << (platform::Input::kKeyCount + platform::Input::kButtonCount)) - 1);
// No one plugs in more controllers than this.
inline constexpr int kMaxPads = 16;

/// A kept axis position in whole axis steps.
inline std::int64_t AxisSteps(float value) {
  return std::llround(static_cast<double>(value) / static_cast<double>(platform::Input::kAxisStep));
}
/// Kept wheel travel in whole wheel steps.
inline std::int64_t WheelSteps(float notches) {
  return std::llround(static_cast<double>(notches) / static_cast<double>(platform::Input::kWheelStep));
}

/// A kept pointer coordinate in whole quarter pixels.
inline std::int64_t QuarterPixels(float px) {
  return std::llround(static_cast<double>(px) / static_cast<double>(platform::Input::kPositionStepPx));
}

inline std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1u);
}

/// Seven bits a byte, lowest first; the top bit says another byte follows.
inline void AppendVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80u) {
    out.push_back(static_cast<char>((v & 0x7Fu) | 0x80u));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

}  // namespace deepdrill::replay_codes
