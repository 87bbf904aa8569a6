/*
 * Hashes a byte stream in 64-byte blocks and builds keyed and stretched digests on that. Update
 * compresses whole blocks into state_ and keeps the remainder in buffer_; Finish feeds the padding
 * through the same Update, writes out the state and resets the object. Hmac and Pbkdf2 run an
 * inner and an outer hash over a padded key. Between calls buffered_ stays below 64, which the
 * padding arithmetic depends on.
 */
#include "platform/services/Sha256.h"

#include <algorithm>
#include <cstring>

namespace deepdrill::platform {

namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<std::uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256() : state_(kInitialState) {}

// Mixes one block into state_; block must point to 64 readable bytes. All additions wrap modulo
// 2^32, as the algorithm requires, hence the unsigned types.
void Sha256::Compress(const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Words are read big-endian whatever the machine's byte order: bytes 61 62 63 80 become
    // 0x61626380. Each byte is widened first so that the shift by 24 stays unsigned.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
    const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // The variables shift down by one, starting from h so that each copy reads the old value; e
    // needs the old d, so it is set before d is overwritten.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The working values are added to the previous state rather than replacing it, which chains the
  // blocks and keeps a compression from being simply run backwards.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  totalBytes_ += bytes.size();
  std::size_t offset = 0;
  // Tops up a partial block first. With 10 bytes buffered and 100 arriving, 54 complete the block
  // and the last 46 are buffered below.
  if (buffered_ > 0) {
    const std::size_t take = std::min(kBlockSize - buffered_, bytes.size());
    std::memcpy(buffer_.data() + buffered_, bytes.data(), take);
    buffered_ += take;
    offset = take;
    if (buffered_ < kBlockSize) return;
    Compress(buffer_.data());
    buffered_ = 0;
  }
  // Whole blocks are compressed straight from the caller's memory, without passing through
  // buffer_.
  for (; offset + kBlockSize <= bytes.size(); offset += kBlockSize) Compress(bytes.data() + offset);
  const std::size_t rest = bytes.size() - offset;
  // The buffer is empty by now and rest is under 64, so the tail goes to its start.
  if (rest > 0) {
    std::memcpy(buffer_.data(), bytes.data() + offset, rest);
    buffered_ = rest;
  }
}

void Sha256::Update(std::string_view text) { Update(Bytes(text)); }

Sha256::Digest Sha256::Finish() {
  // Taken before padding, because the Update calls below also add to totalBytes_.
  const std::uint64_t bitLength = totalBytes_ * 8;
  // Padding: one 1 bit, zeros up to 56 bytes into a block, then the 64-bit bit length.
  std::uint8_t padding[kBlockSize + 8] = {0x80};
  // Leaves exactly 8 bytes for the length: 3 buffered bytes get 53 of padding and end at 64, while
  // 60 get 60 and end at 128. The result is 1 to 64, so the 1 bit always fits.
  const std::size_t padLength = buffered_ < 56 ? 56 - buffered_ : 120 - buffered_;
  std::uint8_t lengthBytes[8];
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * i));
  Update(std::span<const std::uint8_t>(padding, padLength));
  // This completes the last block, so everything has been compressed before the state is read.
  Update(std::span<const std::uint8_t>(lengthBytes, 8));
  Digest digest;
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<std::uint8_t>(state_[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(state_[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(state_[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(state_[i]);
  }
  state_ = kInitialState;
  buffered_ = 0;
  totalBytes_ = 0;
  return digest;
}

Sha256::Digest Sha256::Hash(std::span<const std::uint8_t> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.Finish();
}

Sha256::Digest Sha256::Hash(std::string_view text) { return Hash(Bytes(text)); }

Sha256::Digest Sha256::Hmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  std::array<std::uint8_t, kBlockSize> block{};
  // A key of exactly 64 bytes is used as it is; a shorter key or a digest is followed by the zeros
  // already in block.
  if (key.size() > kBlockSize) {
    const Digest keyDigest = Hash(key);
    std::copy(keyDigest.begin(), keyDigest.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<std::uint8_t, kBlockSize> innerPad;
  std::array<std::uint8_t, kBlockSize> outerPad;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    innerPad[i] = static_cast<std::uint8_t>(block[i] ^ 0x36);
    outerPad[i] = static_cast<std::uint8_t>(block[i] ^ 0x5c);
  }
  Sha256 inner;
  inner.Update(innerPad);
  inner.Update(message);
  const Digest innerDigest = inner.Finish();
  // The outer hash covers only its pad and the 32-byte inner digest, never the message itself.
  Sha256 outer;
  outer.Update(outerPad);
  outer.Update(innerDigest);
  return outer.Finish();
}

std::vector<std::uint8_t> Sha256::Pbkdf2(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t outputSize) {
  iterations = std::max(iterations, 1);
  // The keyed pads are the same for every round: hash them once and copy the states, which
  // halves the work of a stretched password.
  std::array<std::uint8_t, kBlockSize> block{};
  if (password.size() > kBlockSize) {
    const Digest keyDigest = Hash(password);
    std::copy(keyDigest.begin(), keyDigest.end(), block.begin());
  } else {
    std::copy(password.begin(), password.end(), block.begin());
  }
  std::array<std::uint8_t, kBlockSize> pad;
  for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = static_cast<std::uint8_t>(block[i] ^ 0x36);
  Sha256 innerKeyed;
  innerKeyed.Update(pad);
  for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = static_cast<std::uint8_t>(block[i] ^ 0x5c);
  Sha256 outerKeyed;
  outerKeyed.Update(pad);
  // Works on copies: Finish resets the object it is called on, so the keyed originals must stay
  // untouched for the next round.
  const auto keyedMac = [&](std::span<const std::uint8_t> message) {
    Sha256 inner = innerKeyed;
    inner.Update(message);
    const Digest innerDigest = inner.Finish();
    Sha256 outer = outerKeyed;
    outer.Update(innerDigest);
    return outer.Finish();
  };

  std::vector<std::uint8_t> output;
  output.reserve(outputSize);
  std::vector<std::uint8_t> saltAndIndex(salt.begin(), salt.end());
  saltAndIndex.resize(salt.size() + 4);
  // Block numbers start at 1 and each block yields up to 32 bytes: an outputSize of 40 takes 32
  // from block 1 and 8 from block 2. An outputSize of 0 returns an empty vector.
  for (std::uint32_t blockIndex = 1; output.size() < outputSize; ++blockIndex) {
    for (int i = 0; i < 4; ++i) {
      // The index is written big-endian behind the salt, so block 1 ends in 00 00 00 01.
      saltAndIndex[salt.size() + i] = static_cast<std::uint8_t>(blockIndex >> (24 - 8 * i));
    }
    Digest u = keyedMac(saltAndIndex);
    Digest t = u;
    // Starts at 1 because u already holds the first round; with one iteration t is that first
    // result unchanged.
    for (int round = 1; round < iterations; ++round) {
      u = keyedMac(u);
      for (std::size_t i = 0; i < kDigestSize; ++i) t[i] ^= u[i];
    }
    const std::size_t take = std::min(kDigestSize, outputSize - output.size());
    output.insert(output.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return output;
}

std::string Sha256::ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // The high half comes first and leading zeros stay, so 0x0f gives "0f" and a digest is always
    // 64 characters.
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

std::span<const std::uint8_t> Sha256::Bytes(std::string_view text) {
  // Only a view: the memory behind text must outlive the returned span.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace deepdrill::platform
