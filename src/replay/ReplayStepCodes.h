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
inline constexpr std::uint8_t kQuiet = 1u << 7;
// 0x80 + n: n + 1 quiet steps; 0xFF: a varint of quiet steps beyond kLongQuietBase follows.
inline constexpr std::uint8_t kLongQuiet = 0xFF;
inline constexpr std::int64_t kShortQuietMax = 127;
inline constexpr std::int64_t kLongQuietBase = 128;

// The extras byte.
inline constexpr std::uint8_t kPauseChanges = 1u << 0;
inline constexpr std::uint8_t kScreenSize = 1u << 1;
inline constexpr std::uint8_t kKnownExtras = kPauseChanges | kScreenSize;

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
