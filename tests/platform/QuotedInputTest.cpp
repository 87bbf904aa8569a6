// Echoing input in error lines: one line, bounded, no terminal control sequence.

#include "platform/QuotedInput.h"

#include <gtest/gtest.h>

#include <string>

namespace deepdrill::platform {
namespace {

TEST(QuotedInputTest, ControlBytesAndBrokenUtf8AreEscapedAndGoodTextKept) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"GameStart", "\"GameStart\""},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"\x1b[2J\x1b]0;title\x07", "\"\\x1b[2J\\x1b]0;title\\x07\""},
      {"line\nnext\r\t", "\"line\\x0anext\\x0d\\x09\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"del\x7f", "\"del\\x7f\""},
      {"back\\x1b", "\"back\\\\x1b\""},
      {"\xed\x95\x9c\xea\xb8\x80", "\"\xed\x95\x9c\xea\xb8\x80\""},              // Hangul kept
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},                                        // a real U+FFFD kept
      {"\xff\xfe", "\"\\xff\\xfe\""},                                              // never UTF-8
      {"\xc0\xaf", "\"\\xc0\\xaf\""},                                              // overlong '/'
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                                     // a surrogate
      {"cut\xe2\x82", "\"cut\\xe2\\x82\""},                                        // cut sequence
      {"\xc2\x9b" "31m", "\"\xc2\x9b" "31m\""},                                    // valid UTF-8 is text
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedInput(c.text), c.quoted) << c.quoted;
}

TEST(QuotedInputTest, LongInputIsCutAfterTheLimitOfCharacters) {
  const std::string exact(kMaxQuotedCharacters, 'a');
  EXPECT_EQ(QuotedInput(exact), "\"" + exact + "\"");
  EXPECT_EQ(QuotedInput(exact + "b"), "\"" + exact + "...\"");

  // Characters, not bytes: a long Hangul text is cut at a character's end.
  std::string hangul;
  for (std::size_t i = 0; i < kMaxQuotedCharacters + 5; ++i) hangul += "\xed\x95\x9c";
  EXPECT_EQ(QuotedInput(hangul), std::string("\"").append(hangul, 0, 3 * kMaxQuotedCharacters).append("...\""));

  // A huge name still makes a short line; an escaped byte counts as one character.
  const std::string huge(10 * 1024 * 1024, '\x1b');
  const std::string quoted = QuotedInput(huge);
  EXPECT_EQ(quoted.size(), 2 + 4 * kMaxQuotedCharacters + 3);
  EXPECT_EQ(quoted.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace deepdrill::platform
