/*
 * Turns passwords into Argon2id strings through libsodium and checks them later. Whatever calls
 * into the library runs Ready first, which throws if it cannot start. Hash and NeedsRehash put the
 * cost through Bounded, so both read a given cost alike.
 */
#include "platform/services/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace deepdrill::platform {

namespace {

void Ready() {
  // sodium_init is safe to call again and from several threads; it picks the fastest code.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

// The cost stays inside what libsodium accepts whatever a caller asks for.
PasswordHash::Cost Bounded(PasswordHash::Cost cost) {
  if (cost.opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN) cost.opsLimit = crypto_pwhash_argon2id_OPSLIMIT_MIN;
  const std::size_t minimumKiB = crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024;
  if (cost.memoryKiB < minimumKiB) cost.memoryKiB = minimumKiB;
  return cost;
}

}  // namespace

PasswordHash::Cost PasswordHash::Interactive() {
  return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024};
}

PasswordHash::Cost PasswordHash::Minimum() {
  return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024};
}

std::optional<std::string> PasswordHash::Hash(std::string_view password, Cost cost) {
  Ready();
  cost = Bounded(cost);
  char out[crypto_pwhash_argon2id_STRBYTES];
  if (crypto_pwhash_argon2id_str(out, password.data(), password.size(), cost.opsLimit, cost.memoryKiB * 1024) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool PasswordHash::Verify(std::string_view stored, std::string_view password) {
  Ready();
  // The limit counts the terminator, so text of that length or longer cannot have come from Hash.
  if (!IsArgon2id(stored) || stored.size() >= crypto_pwhash_argon2id_STRBYTES) return false;
  // libsodium reads a terminated string.
  const std::string terminated(stored);
  return crypto_pwhash_argon2id_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHash::IsArgon2id(std::string_view stored) {
  // The prefix's sizeof includes its terminator, hence the -1; substr shortens itself for brief or
  // empty text, which then compares unequal.
  return stored.substr(0, sizeof(crypto_pwhash_argon2id_STRPREFIX) - 1) == crypto_pwhash_argon2id_STRPREFIX;
}

bool PasswordHash::NeedsRehash(std::string_view stored, Cost cost) {
  Ready();
  if (!IsArgon2id(stored) || stored.size() >= crypto_pwhash_argon2id_STRBYTES) return true;
  // A hash asked for at 4 KiB was made at 8; without the same floor here it would be reported for
  // rehashing each time.
  cost = Bounded(cost);
  const std::string terminated(stored);
  // Malformed text gives -1 and a different cost gives 1, so both ask for a rehash.
  return crypto_pwhash_argon2id_str_needs_rehash(terminated.c_str(), cost.opsLimit, cost.memoryKiB * 1024) != 0;
}

bool PasswordHash::SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  Ready();
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace deepdrill::platform
