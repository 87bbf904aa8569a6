// The stage colour sets: enough of them, block ramps whose steps can be told apart, and
// numbers readable on every colour a block can take.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/ColorSets.h"

namespace deepdrill {
namespace {

using platform::Color;

double Linear(float channel) {
  return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double Luminance(Color c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
// The usual contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
float Distance(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Large bold numbers: 3:1 is the least that reads.
constexpr double kReadableContrast = 3.0;

TEST(ColorSetsTest, FiveOrMoreSetsEachWithASixStepRamp) {
  const std::vector<ColorStorage> sets = StageColorSets();
  ASSERT_GE(sets.size(), 5u) << "the home set is number 4";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // Numbers run to 50: ten per step, so six colours reach the end of the ramp.
    EXPECT_EQ(sets[i].blockColors.size(), 6u) << "set " << i;
  }
}

TEST(ColorSetsTest, NeighbouringRampStepsDifferAndBlocksStandOutFromTheEarth) {
  const std::vector<ColorStorage> sets = StageColorSets();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::vector<Color>& ramp = sets[i].blockColors;
    for (std::size_t k = 0; k + 1 < ramp.size(); ++k) {
      EXPECT_GE(Distance(ramp[k], ramp[k + 1]), 0.12f) << "set " << i << " steps " << k << " and " << k + 1;
    }
    for (std::size_t k = 0; k < ramp.size(); ++k) {
      EXPECT_GE(Distance(ramp[k], sets[i].mapColor), 0.2f) << "set " << i << " step " << k << " melts into the earth";
    }
  }
}

TEST(ColorSetsTest, NumbersReadOnEveryColourOfTheRamp) {
  const std::vector<ColorStorage> sets = StageColorSets();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::vector<Color>& ramp = sets[i].blockColors;
    // The ramp's steps and the blends a block shows between them.
    for (std::size_t k = 0; k < ramp.size(); ++k) {
      for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        if (k + 1 == ramp.size() && t > 0.0f) break;
        const Color shown = t == 0.0f ? ramp[k] : Color::Lerp(ramp[k], ramp[k + 1], t);
        EXPECT_GE(Contrast(sets[i].blockFontColor, shown), kReadableContrast)
            << "set " << i << " step " << k << " + " << t;
      }
    }
  }
}

TEST(ColorSetsTest, DustAndHoleShowOnTheEarth) {
  for (const ColorStorage& set : StageColorSets()) {
    EXPECT_LT(Luminance(set.digHoleColor), Luminance(set.mapColor)) << "a hole is darker than the earth around it";
  }
}

}  // namespace
}  // namespace deepdrill
