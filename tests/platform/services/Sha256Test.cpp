/*
 * Checks SHA-256, and HMAC and PBKDF2 built on it, against known answers. The tables pair inputs
 * with their expected lower-case hex, and results go through ToHex so that a mismatch prints
 * readably. One test needs no fixed answers: it compares the streaming path, Update calls followed
 * by Finish, with the one-call Hash.
 */
#include "platform/services/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deepdrill::platform {
namespace {

std::string Hex(const Sha256::Digest& digest) { return Sha256::ToHex(digest); }

TEST(Sha256Test, KnownDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // Padding adds at least 9 bytes, a marker and an 8-byte length. The third message has 56 bytes,
  // and 56 + 9 = 65 spills into a second 64-byte block; 1,000,000 bytes fill exactly 15,625
  // blocks, so there the padding takes a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Sha256::Hash(c.message)), c.digest) << "message of " << c.message.size() << " bytes";
  }
}

TEST(Sha256Test, FeedingInPiecesMatchesOneCall) {
  // Lengths around the 55/56/64-byte padding boundaries, cut at every split point.
  for (const std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 130u}) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message.push_back(static_cast<char>('a' + i % 26));
    const std::string whole = Hex(Sha256::Hash(message));
    // Cuts at 0 and at length make one piece empty, so an empty Update must leave the state
    // unchanged.
    for (std::size_t cut = 0; cut <= length; ++cut) {
      Sha256 hash;
      hash.Update(std::string_view(message).substr(0, cut));
      hash.Update(std::string_view(message).substr(cut));
      ASSERT_EQ(Hex(hash.Finish()), whole) << "length " << length << " cut at " << cut;
    }
  }
}

TEST(Sha256Test, HmacVectors) {
  struct Case {
    std::vector<std::uint8_t> key;
    std::string message;
    const char* mac;
  };
  // HMAC pads the 20-byte and 4-byte keys with zeros to the 64-byte block; the 131-byte key is
  // longer than a block and is replaced by its digest first.
  const Case cases[] = {
      {std::vector<std::uint8_t>(20, 0x0b), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::vector<std::uint8_t>(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Sha256::Hmac(c.key, Sha256::Bytes(c.message))), c.mac) << c.message;
  }
}

TEST(Sha256Test, Pbkdf2Vectors) {
  struct Case {
    std::string password;
    std::string salt;
    int iterations;
    std::size_t size;
    const char* derived;
  };
  // PBKDF2 output comes in 32-byte blocks: 64 bytes need two whole ones, 40 need one and the first
  // 8 bytes of the next.
  const Case cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256::ToHex(Sha256::Pbkdf2(Sha256::Bytes(c.password), Sha256::Bytes(c.salt), c.iterations, c.size)),
              c.derived)
        << c.password << " / " << c.salt << " x" << c.iterations;
  }
}

}  // namespace
}  // namespace deepdrill::platform
