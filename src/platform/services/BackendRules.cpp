#include "platform/services/BackendRules.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/TextLayout.h"

namespace deepdrill::platform {

namespace {

// Characters that draw nothing or change how the text around them is drawn: a name made
// with them can pass for another player's, or turn a ranking line around.
bool IsInvisibleOrFormatCharacter(char32_t c) {
  // Ranges of the Unicode format category (bidirectional embeddings, overrides and
  // isolates, zero-width spaces and joiners, the byte order mark, invisible operators, tag
  // characters), and the C1 control characters beside the C0 ones refused below.
  static constexpr std::pair<char32_t, char32_t> kRefused[] = {
      {0x0080, 0x009F}, {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD},
      {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E}, {0x200B, 0x200F},
      {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
      {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
  };
  for (const auto& [first, last] : kRefused) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

}  // namespace

bool BackendRules::IsName(std::string_view name) { return !name.empty() && name.size() <= kMaxNameBytes; }

bool BackendRules::IsValidNickname(std::string_view nickname) {
  if (nickname.empty() || nickname.front() == ' ' || nickname.back() == ' ') return false;
  int characters = 0;
  for (std::size_t offset = 0; offset < nickname.size();) {
    const std::size_t start = offset;
    const char32_t c = TextLayout::NextCodePoint(nickname, offset);
    // Broken UTF-8 reads as a one-byte replacement character; a real one is three bytes.
    if (c == 0xFFFD && offset - start == 1) return false;
    if (c < 0x20 || c == 0x7f || IsInvisibleOrFormatCharacter(c)) return false;
    if (++characters > kMaxNicknameCharacters) return false;
  }
  return true;
}

bool BackendRules::AreRowValues(const nlohmann::json& values) {
  if (!values.is_object()) return false;
  for (const auto& [column, value] : values.items()) {
    if (!IsName(column) || column == "inDate" || column == "owner_inDate") return false;
    if (!value.is_string() && !value.is_number()) return false;
  }
  return true;
}

nlohmann::json BackendRules::Wrap(const nlohmann::json& value) {
  if (value.is_string()) return {{"S", value.get<std::string>()}};
  if (value.is_number_integer()) return {{"N", std::to_string(value.get<std::int64_t>())}};
  if (value.is_number_unsigned()) return {{"N", std::to_string(value.get<std::uint64_t>())}};
  return {{"N", value.dump()}};
}

}  // namespace deepdrill::platform
