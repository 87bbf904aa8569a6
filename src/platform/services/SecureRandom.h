#pragma once
// Unpredictable bytes from the operating system, for salts, sign-in tokens and the device
// identifier. The game-wide seeded generator must never serve these: its draws replay.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace deepdrill::platform {

/// Static front of the system's cryptographic random source.
class SecureRandom {
 public:
  SecureRandom() = delete;

  /// count bytes from the system source; throws std::runtime_error when it cannot answer.
  static std::vector<std::uint8_t> Bytes(std::size_t count);
  /// count random bytes as lower-case hexadecimal text (2 * count characters).
  static std::string Hex(std::size_t count);
};

}  // namespace deepdrill::platform
