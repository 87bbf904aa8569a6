/*
 * Checks the easing curves through Evaluate, which maps progress to an eased value. The tests
 * cover the exact end points, a known halfway value for each curve, the symmetry that ties the in,
 * out and in-out forms of a family together, and the default curve and names. Two loops cast the
 * indices below kCount to Ease::Type, so the enumerators must stay consecutive from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/Ease.h"

namespace deepdrill::platform {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (int i = 0; i < Ease::kCount; ++i) {
    const Ease ease = static_cast<Ease::Type>(i);
    SCOPED_TRACE(Ease::Name(ease));
    // Compared without tolerance on purpose. The plain exponential formula 2^(10(t-1)) gives
    // 1/1024 at t = 0, not 0, so such a curve needs its ends handled separately.
    EXPECT_EQ(Ease::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Ease::Evaluate(ease, 1.0f), 1.0f);
    // Progress outside [0, 1] holds the ends rather than extrapolating the curve.
    EXPECT_EQ(Ease::Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Ease::Evaluate(ease, 1.5f), 1.0f);
  }
}

TEST(EaseTest, HalfwayValuesOfEachFamily) {
  constexpr float kBack = 1.70158f;
  // The back curve t²((s+1)t - s) at t = 0.5 with s = 1.70158, about -0.088.
  const float backIn = 0.25f * ((kBack + 1.0f) * 0.5f - kBack);
  const float halfSqrt2 = std::sqrt(2.0f) / 2.0f;
  struct Case {
    Ease ease;
    float expected;
  };
  // At t = 0.5 the powers are easy to check: cubic 0.5³ = 0.125, quint 0.5⁵ = 1/32, expo 2⁻⁵ =
  // 1/32. Each out value is 1 minus its in value, and in-out curves cross at 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.5f},
      {Ease::InSine, 1.0f - halfSqrt2}, {Ease::OutSine, halfSqrt2}, {Ease::InOutSine, 0.5f},
      {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
      {Ease::InQuint, 1.0f / 32}, {Ease::OutQuint, 31.0f / 32}, {Ease::InOutQuint, 0.5f},
      {Ease::InExpo, 1.0f / 32}, {Ease::OutExpo, 31.0f / 32}, {Ease::InOutExpo, 0.5f},
      {Ease::InBack, backIn}, {Ease::OutBack, 1.0f - backIn}, {Ease::InOutBack, 0.5f},
      {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ease::Evaluate(c.ease, 0.5f), c.expected, 1e-5f) << Ease::Name(c.ease);
  }
  // The back curves really do leave [0, 1] on their slow side.
  EXPECT_LT(Ease::Evaluate(Ease::InBack, 0.5f), 0.0f);
  EXPECT_GT(Ease::Evaluate(Ease::OutBack, 0.5f), 1.0f);
}

TEST(EaseTest, OutMirrorsInAndInOutJoinsThemHalfSpeed) {
  struct Family {
    Ease in, out, inOut;
    // False for back, which dips below 0, and for bounce, which rises and falls, so neither can
    // pass the rising check.
    bool monotonic;
  };
  // In-out back uses a larger overshoot than its halves, so only its mirror is checked.
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, false},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(Ease::Name(f.in));
    float previous = 0.0f;
    for (int step = 1; step < 40; ++step) {
      const float t = step / 40.0f;
      // For quad at t = 0.25: 1 - 0.75² = 0.4375.
      EXPECT_NEAR(Ease::Evaluate(f.out, t), 1.0f - Ease::Evaluate(f.in, 1.0f - t), 1e-5f) << "t=" << t;
      EXPECT_NEAR(Ease::Evaluate(f.inOut, t), 1.0f - Ease::Evaluate(f.inOut, 1.0f - t), 1e-5f) << "t=" << t;
      // In-out plays the in curve at double speed and half height: quad at t = 0.25 gives 0.5 *
      // 0.5² = 0.125. Only the first half is compared, since 2t would pass 1 after it; the mirror
      // check above covers the second half.
      if (f.in != Ease::InBack && t < 0.5f) {
        EXPECT_NEAR(Ease::Evaluate(f.inOut, t), 0.5f * Ease::Evaluate(f.in, 2.0f * t), 1e-5f) << "t=" << t;
      }
      if (f.monotonic) {
        EXPECT_GE(Ease::Evaluate(f.in, t), previous) << "t=" << t;
        previous = Ease::Evaluate(f.in, t);
      }
    }
  }
}

TEST(EaseTest, DefaultIsOutQuadAndNamesAreDistinct) {
  EXPECT_EQ(Ease{}, Ease::OutQuad);
  std::set<std::string> names;
  for (int i = 0; i < Ease::kCount; ++i) names.insert(Ease::Name(static_cast<Ease::Type>(i)));
  // A set drops duplicates, so the sizes match only if no two curves share a name.
  EXPECT_EQ(static_cast<int>(names.size()), Ease::kCount);
  EXPECT_EQ(names.count("Unknown"), 0u);
  EXPECT_STREQ(Ease::Name(Ease::OutQuint), "OutQuint");
}

}  // namespace
}  // namespace deepdrill::platform
