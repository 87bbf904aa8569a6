#pragma once
// What a player or a script typed, made safe to echo in one error or log line: whatever
// the input holds, the line stays one line of bounded length and no byte of it reaches a
// terminal as a control sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// Characters of input kept before the quote is cut with "...".
inline constexpr std::size_t kMaxQuotedCharacters = 200;

/// text in double quotes: bytes below 0x20, 0x7f and bytes that are not part of valid
/// UTF-8 written as \xHH, a backslash as \\ (so an escape cannot be typed to look like
/// one), and "..." after the first kMaxQuotedCharacters characters (an escaped byte is one).
std::string QuotedInput(std::string_view text);

}  // namespace deepdrill::platform
