#pragma once
// Passwords as libsodium's Argon2id strings: salted, slow and memory-hard, each string
// carrying its own salt and cost, so a stored hash stays checkable after the cost changes
// and can be told apart from one made at another cost (to rehash it at the next sign-in).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// Static front of libsodium's password hashing (crypto_pwhash_str, Argon2id).
class PasswordHash {
 public:
  PasswordHash() = delete;

  /// What one hash costs: passes over memory and the memory itself, in KiB.
  struct Cost {
    unsigned long long opsLimit = 2;
    std::size_t memoryKiB = 64 * 1024;
    bool operator==(const Cost&) const = default;
  };
  /// libsodium's interactive cost (2 passes over 64 MiB): the default for sign-ins.
  static Cost Interactive();
  /// The cheapest cost libsodium allows (1 pass over 8 KiB), for tests that sign in often.
  static Cost Minimum();

  /// The Argon2id string of password at cost (fresh random salt, about 100 characters);
  /// nullopt when the system cannot give the memory.
  static std::optional<std::string> Hash(std::string_view password, Cost cost);
  /// True when stored is an Argon2id string of password; false for another password and
  /// for text that is no such string. Takes as long as making the hash did.
  static bool Verify(std::string_view stored, std::string_view password);
  /// True when stored is an Argon2id string (of any cost).
  static bool IsArgon2id(std::string_view stored);
  /// True when stored was made at a cost other than cost (or is no Argon2id string).
  static bool NeedsRehash(std::string_view stored, Cost cost);
  /// True when a and b hold the same bytes, in a time that tells nothing of where they differ.
  static bool SameBytes(std::string_view a, std::string_view b);
};

}  // namespace deepdrill::platform
