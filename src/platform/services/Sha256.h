#pragma once
// SHA-256 with HMAC and PBKDF2 on top: the backend keeps passwords as salted, stretched
// digests and looks accounts and sign-in tokens up by their digests, never by clear text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace deepdrill::platform {

/// Incremental SHA-256 (FIPS 180-4), plus HMAC-SHA256 (RFC 2104) and PBKDF2-HMAC-SHA256
/// (RFC 8018) built on it.
class Sha256 {
 public:
  /// Bytes of a digest.
  static constexpr std::size_t kDigestSize = 32;
  /// Bytes of one compression block.
  static constexpr std::size_t kBlockSize = 64;
  /// One digest.
  using Digest = std::array<std::uint8_t, kDigestSize>;

  /// A fresh hash over no bytes yet.
  Sha256();
  /// Feeds more message bytes.
  void Update(std::span<const std::uint8_t> bytes);
  /// Feeds the bytes of text.
  void Update(std::string_view text);
  /// The digest of everything fed; the object then starts over empty.
  Digest Finish();

  /// The digest of bytes in one call.
  static Digest Hash(std::span<const std::uint8_t> bytes);
  /// The digest of the bytes of text in one call.
  static Digest Hash(std::string_view text);
  /// HMAC-SHA256 of message under key (keys longer than a block are hashed first).
  static Digest Hmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
  /// PBKDF2-HMAC-SHA256: outputSize bytes derived from password and salt with iterations
  /// rounds (at least 1; fewer counts as 1).
  static std::vector<std::uint8_t> Pbkdf2(std::span<const std::uint8_t> password,
                                          std::span<const std::uint8_t> salt, int iterations,
                                          std::size_t outputSize);
  /// Lower-case hexadecimal text of bytes.
  static std::string ToHex(std::span<const std::uint8_t> bytes);
  /// The bytes of text, for the span overloads.
  static std::span<const std::uint8_t> Bytes(std::string_view text);

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_{};
  std::array<std::uint8_t, kBlockSize> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace deepdrill::platform
