#include "platform/KoreanParticles.h"

#include <array>
#include <cstddef>

namespace deepdrill::platform {

namespace {

// How the word before a particle ends, as far as the particle cares.
enum class Ending { Unknown, Vowel, Rieul, Consonant };

struct Particle {
  std::string_view written;
  std::string_view afterConsonant;
  std::string_view afterVowel;
};

// "으로(로)" before the others: its written form is the longest.
constexpr std::array<Particle, 5> kParticles = {{
    {"으로(로)", "으로", "로"},
    {"을(를)", "을", "를"},
    {"이(가)", "이", "가"},
    {"은(는)", "은", "는"},
    {"과(와)", "과", "와"},
}};

constexpr char32_t kFirstSyllable = 0xAC00;  // 가
constexpr char32_t kLastSyllable = 0xD7A3;   // 힣
constexpr int kFinalCount = 28;              // no final, then the 27 final consonants
constexpr int kFinalRieul = 8;

// The code point that ends just before `end`, and where it starts; 0 when there is none or
// the bytes are not UTF-8.
char32_t PreviousCodePoint(std::string_view text, std::size_t end, std::size_t& start) {
  if (end == 0) return 0;
  std::size_t at = end - 1;
  while (at > 0 && end - at < 4 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  start = at;
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length != end) return 0;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = at + 1; i < end; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

bool IsClosing(char32_t cp) {
  switch (cp) {
    case U'\'': case U'"': case U')': case U']': case U'}': case U'’': case U'”': case U'」': case U'』': case U'〉':
    case U'》':
      return true;
    default:
      return false;
  }
}

// A number as Korean reads it ends on its last digit's name (일, 이, 삼 ...) or, after
// zeros, on the name of its place (십, 백, 천, 만, 억, 조, 경).
Ending NumberEnding(std::string_view text, std::size_t end) {
  int trailingZeros = 0;
  bool allZeros = true;
  char last = 0;
  for (std::size_t at = end; at > 0; --at) {
    const char c = text[at - 1];
    if (c == ',') continue;  // a group separator
    if (c < '0' || c > '9') break;
    if (last == 0) last = c;
    if (c != '0') {
      allZeros = false;
      break;
    }
    ++trailingZeros;
  }
  if (last != '0') {
    constexpr Ending kDigit[] = {Ending::Consonant, Ending::Rieul,     Ending::Vowel, Ending::Consonant,
                                 Ending::Vowel,     Ending::Vowel,     Ending::Consonant, Ending::Rieul,
                                 Ending::Rieul,     Ending::Vowel};
    return kDigit[last - '0'];
  }
  if (allZeros) return Ending::Consonant;  // 영
  if (trailingZeros >= 12 && trailingZeros < 16) return Ending::Vowel;  // 조
  return Ending::Consonant;  // 십, 백, 천, 만, 억, 경
}

Ending EndingOf(std::string_view text) {
  std::size_t end = text.size();
  std::size_t start = 0;
  char32_t cp = PreviousCodePoint(text, end, start);
  while (cp != 0 && IsClosing(cp)) {
    end = start;
    cp = PreviousCodePoint(text, end, start);
  }
  if (cp >= kFirstSyllable && cp <= kLastSyllable) {
    const int final = static_cast<int>(cp - kFirstSyllable) % kFinalCount;
    return final == 0 ? Ending::Vowel : final == kFinalRieul ? Ending::Rieul : Ending::Consonant;
  }
  if (cp >= U'0' && cp <= U'9') return NumberEnding(text, end);
  return Ending::Unknown;
}

}  // namespace

std::string ChooseKoreanParticles(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Particle* found = nullptr;
    for (const Particle& particle : kParticles) {
      if (text.substr(at, particle.written.size()) == particle.written) {
        found = &particle;
        break;
      }
    }
    if (found == nullptr) {
      out += text[at++];
      continue;
    }
    const Ending ending = EndingOf(out);
    const bool isRo = found->afterConsonant == "으로";
    switch (ending) {
      case Ending::Unknown: out += found->written; break;
      case Ending::Vowel: out += found->afterVowel; break;
      case Ending::Rieul: out += isRo ? found->afterVowel : found->afterConsonant; break;
      case Ending::Consonant: out += found->afterConsonant; break;
    }
    at += found->written.size();
  }
  return out;
}

}  // namespace deepdrill::platform
