// Korean particles chosen by the word filled in before them.

#include "platform/KoreanParticles.h"

#include <gtest/gtest.h>

namespace deepdrill::platform {
namespace {

TEST(KoreanParticlesTest, TheWordBeforeTheParticleChoosesItsForm) {
  struct Case {
    const char* written;
    const char* shown;
  };
  const Case cases[] = {
      // A final consonant, none, and ㄹ (which takes "로", not "으로").
      {"드릴을(를) 샀어요", "드릴을 샀어요"},
      {"바다을(를) 봐요", "바다를 봐요"},
      {"판다이(가) 와요", "판다가 와요"},
      {"호랑이은(는) 빨라요", "호랑이는 빨라요"},
      {"혜성과(와) 은하수과(와) 노을", "혜성과 은하수와 노을"},
      {"집으로(로)", "집으로"},
      {"바다으로(로)", "바다로"},
      {"드릴으로(로)", "드릴로"},
      // Numbers are read the Korean way: 7 칠, 2 이, 3 삼, 6 육, 10 십, 100 백, 1,000 천,
      // 20000 이만, 0 영, 1.5 일 점 오.
      {"1~7을(를)", "1~7을"},
      {"1~2을(를)", "1~2를"},
      {"3이(가)", "3이"},
      {"6으로(로)", "6으로"},
      {"7으로(로)", "7로"},
      {"10을(를)", "10을"},
      {"125으로(로)", "125로"},
      {"100은(는)", "100은"},
      {"1,000을(를)", "1,000을"},
      {"20000을(를)", "20000을"},
      {"0이(가)", "0이"},
      {"1.5이(가)", "1.5가"},
      // Quotes and brackets between the word and its particle are looked past.
      {"'드릴'을(를)", "'드릴'을"},
      {"(바다)을(를)", "(바다)를"},
      // Nothing to read before it: both forms stay, as written.
      {"을(를) 먼저", "을(를) 먼저"},
      {"HP을(를)", "HP을(를)"},
      {"드릴 을(를)", "드릴 을(를)"},
      // Texts without such particles come back as they are.
      {"Level 4 (1,234)", "Level 4 (1,234)"},
      {"레벨 4 (1,234)", "레벨 4 (1,234)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseKoreanParticles(c.written), c.shown) << c.written;
}

}  // namespace
}  // namespace deepdrill::platform
