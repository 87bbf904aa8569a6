/*
 * Checks what the skin table answers for an index: price, background, mission reward and name.
 * Skins run from 0 to 15, and an index outside that range yields 0, false or an empty name. Names
 * are read from a small term table in the current language, so only their test needs the engine.
 */
#include "catalogue/SkinCV.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "EngineFixture.h"
#include "platform/Localization.h"

namespace deepdrill {
namespace {

using platform::Localization;

TEST(SkinCVTest, PricesBackgroundsAndRewardSkinByIndex) {
  struct Row {
    int index;
    int price;
    int bgIndex;
  };
  // Skins 0 to 11 cost five times their index, so skin 7 costs 35. Skin 12 has price 0 because it
  // is earned, and 13 to 15 share price 40 and background 1.
  const Row rows[] = {
      {-1, 0, 0}, {0, 0, 0},   {1, 5, 0},   {2, 10, 0},  {3, 15, 0},  {4, 20, 0},
      {5, 25, 0}, {6, 30, 0},  {7, 35, 0},  {8, 40, 0},  {9, 45, 0},  {10, 50, 0},
      {11, 55, 0}, {12, 0, 0}, {13, 40, 1}, {14, 40, 1}, {15, 40, 1}, {16, 0, 0},
      {INT_MIN, 0, 0}, {INT_MAX, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("skin " + std::to_string(row.index));
    EXPECT_EQ(SkinCV::GetPrice(row.index), row.price);
    EXPECT_EQ(SkinCV::GetBgIndex(row.index), row.bgIndex);
    // Only skin 12 carries a target level, 7; the rest must answer 0.
    const bool reward = row.index == 12;
    EXPECT_EQ(SkinCV::IsMissionClearCondition(row.index), reward);
    EXPECT_EQ(SkinCV::GetMissionClearTargetLevel(row.index), reward ? 7 : 0);
  }
}

TEST(SkinCVTest, TheRowsGiveTheCountAndTheOneRewardSkin) {
  EXPECT_EQ(SkinCV::SkinFullCount, 16);
  EXPECT_EQ(SkinCV::kMissionRewardSkin, 12);
  // Covers one index beyond each end, -1 and 16.
  for (int index = -1; index <= SkinCV::SkinFullCount; ++index) {
    SCOPED_TRACE("skin " + std::to_string(index));
    EXPECT_EQ(SkinCV::IsMissionClearCondition(index), index == SkinCV::kMissionRewardSkin);
  }
}

// The terms are the running engine's.
class SkinCVNameTest : public test::EngineFixture {};

TEST_F(SkinCVNameTest, NamesComeFromTheTermTableForTheSixteenSkinsOnly) {
  ASSERT_TRUE(Localization::LoadJson(R"({
    "languages": ["English", "Korean"],
    "terms": {
      "UI_SkinName00": {"English": "Basic", "Korean": "기본"},
      "UI_SkinName07": {"English": "Seven", "Korean": "일곱"},
      "UI_SkinName15": {"English": "Last", "Korean": "마지막"}
    }
  })"));
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(SkinCV::GetName(0), "Basic");
  EXPECT_EQ(SkinCV::GetName(7), "Seven");
  EXPECT_EQ(SkinCV::GetName(15), "Last");
  // 16 is the first index past the last skin.
  EXPECT_EQ(SkinCV::GetName(16), "");
  EXPECT_EQ(SkinCV::GetName(-1), "");
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(SkinCV::GetName(15), "마지막");
}

}  // namespace
}  // namespace deepdrill
