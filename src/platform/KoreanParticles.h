#pragma once
// Korean particles after a filled-in word. Which form of a particle follows a word depends
// on how the word ends: "드릴을" but "바다를". A text whose word is only known once it is
// filled in (a name, a number) writes the particle with both forms, the one after a final
// consonant first: "{0}을(를)". Once filled, the form the word calls for is kept.

#include <string>
#include <string_view>

namespace deepdrill::platform {

/// The text with every "을(를)", "이(가)", "은(는)", "과(와)" and "으로(로)" reduced to the
/// form the word before it takes. A Hangul syllable decides by its final consonant
/// ("으로" after one other than ㄹ); digits are read the Korean way (7 칠, 2 이, 10 십,
/// 1,000 천). Closing quotes and brackets between word and particle are looked past.
/// Where nothing readable comes before (the text's start, a space, Latin letters), the
/// particle stays written with both forms. Text without such particles comes back as it is.
std::string ChooseKoreanParticles(std::string_view text);

}  // namespace deepdrill::platform
