/*
 * Walks the input one code point at a time, copying printable characters whole and spelling out
 * the rest, until the text or the character allowance runs out.
 */
#include "platform/QuotedInput.h"

#include "platform/TextLayout.h"

namespace deepdrill::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The unsigned type keeps both hex digit indexes within 0 to 15, even for bytes from 0x80 up; 0x1b
// gives \x1b.
void AppendEscapedByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0f];
}

}  // namespace

std::string QuotedInput(std::string_view text) {
  std::string out = "\"";
  std::size_t characters = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    // Tested only while input remains, so exactly 200 characters end without the dots.
    if (characters == kMaxQuotedCharacters) {
      out += "...";
      break;
    }
    ++characters;
    const std::size_t start = offset;
    // Moves offset past the sequence read, which start still marks.
    const char32_t codePoint = TextLayout::NextCodePoint(text, offset);
    const auto lead = static_cast<unsigned char>(text[start]);
    // A malformed sequence reads as the replacement character one byte long; a real one is three.
    const bool malformed = codePoint == kReplacement && offset - start == 1;
    if (malformed || codePoint < 0x20 || codePoint == 0x7f) {
      AppendEscapedByte(out, lead);
    } else if (codePoint == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(start, offset - start));
    }
  }
  return out + "\"";
}

}  // namespace deepdrill::platform
