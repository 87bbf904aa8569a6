/*
 * Checks the engine's shared random generator and the self-contained SeededRandom for bounds, even
 * spread and replay. The spread tests seed first and then draw many times, so a tolerance is met
 * or missed alike on every run. The replay tests compare whole sequences drawn through two
 * helpers, one for each generator. The shared generator is state of the running engine, so its
 * tests use the engine fixture, and what one helper call draws shifts what the next one gets.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "EngineFixture.h"
#include "platform/Engine.h"
#include "platform/SeededRandom.h"

namespace deepdrill::platform {
namespace {

// Enough draws to keep chance well inside the tolerances: one value of five is expected 4000 times
// with a standard deviation near 57, against an allowed 400.
constexpr int kDraws = 20000;

// The generator is the running engine's.
class RandomTest : public test::EngineFixture {};

TEST_F(RandomTest, IntRangeCoversHalfOpenIntervalEvenly) {
  struct Case {
    int min;
    int maxExclusive;
  };
  const Case cases[] = {{0, 5}, {-3, 3}, {10, 11}, {0, 2}};
  Random::Seed(7);
  for (const Case& c : cases) {
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(c.min, c.maxExclusive)];
    const int span = c.maxExclusive - c.min;
    // As many distinct values as the span, with the lowest and highest as checked below, means no
    // value was skipped and none fell outside.
    ASSERT_EQ(static_cast<int>(counts.size()), span) << "[" << c.min << ", " << c.maxExclusive << ")";
    EXPECT_EQ(counts.begin()->first, c.min);
    EXPECT_EQ(counts.rbegin()->first, c.maxExclusive - 1) << "the upper bound is exclusive";
    const double expected = static_cast<double>(kDraws) / span;
    for (const auto& [value, count] : counts) {
      EXPECT_NEAR(count, expected, expected * 0.1) << value << " in [" << c.min << ", " << c.maxExclusive << ")";
    }
  }
}

TEST_F(RandomTest, IntRangeOverWholeIntSpanStaysInside) {
  Random::Seed(11);
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The width here is 2^32 - 1, which an int can't hold, so a plain int subtraction of the
    // bounds would overflow.
    const int v = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST_F(RandomTest, EmptyOrReversedIntRangeYieldsMin) {
  Random::Seed(1);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(2, 1), 2);
  EXPECT_EQ(Random::Range(-1, -9), -1);
}

TEST_F(RandomTest, FloatDrawsStayInsideAndSpreadToBothEnds) {
  struct Case {
    float min;
    float max;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 4.0f}, {0.1f, 0.3f}};
  Random::Seed(3);
  for (const Case& c : cases) {
    // Both start at the opposite bound, so the first draw replaces them.
    float lowest = c.max;
    float highest = c.min;
    for (int i = 0; i < kDraws; ++i) {
      const float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      // Unlike the int overload, the float one may return its upper bound.
      ASSERT_LE(v, c.max);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    // 0.2% of the width: about 40 of the 20000 draws should land that close to each end.
    const float tolerance = (c.max - c.min) * 0.002f;
    EXPECT_NEAR(lowest, c.min, tolerance) << c.min << ".." << c.max;
    EXPECT_NEAR(highest, c.max, tolerance) << c.min << ".." << c.max;
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST_F(RandomTest, ValueIsUniformOverUnitInterval) {
  Random::Seed(5);
  int buckets[10] = {};
  for (int i = 0; i < kDraws; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // A draw of exactly 1 would give index 10, so it is counted in the last bucket.
    ++buckets[std::min(9, static_cast<int>(v * 10.0f))];
  }
  for (int b = 0; b < 10; ++b) EXPECT_NEAR(buckets[b], kDraws / 10, kDraws / 100) << "bucket " << b;
}

TEST_F(RandomTest, InsideUnitSphereIsInsideAndCentred) {
  Random::Seed(9);
  Vector3 sum;
  float longest = 0.0f;
  for (int i = 0; i < kDraws; ++i) {
    const Vector3 p = Random::InsideUnitSphere();
    longest = std::max(longest, p.Magnitude());
    sum += p;
  }
  // The slack is for float rounding in the length.
  EXPECT_LE(longest, 1.0f + 1e-6f);
  EXPECT_GT(longest, 0.95f);
  const Vector3 mean = sum / static_cast<float>(kDraws);
  EXPECT_NEAR(mean.x, 0.0f, 0.02f);
  EXPECT_NEAR(mean.y, 0.0f, 0.02f);
  EXPECT_NEAR(mean.z, 0.0f, 0.02f);
}

// Takes 150 draws from the shared generator, mixing the three kinds so that a replay must match
// across all of them. Ints below 1000 are exact as floats, so comparing with == loses nothing.
std::vector<float> MixedDraws() {
  std::vector<float> draws;
  for (int i = 0; i < 50; ++i) {
    draws.push_back(static_cast<float>(Random::Range(0, 1000)));
    draws.push_back(Random::Value());
    draws.push_back(Random::Range(-1.0f, 1.0f));
  }
  return draws;
}

TEST_F(RandomTest, SameSeedReplaysTheSameSequence) {
  Random::Seed(42);
  const std::vector<float> first = MixedDraws();
  Random::Seed(42);
  EXPECT_EQ(MixedDraws(), first);
  Random::Seed(43);
  EXPECT_NE(MixedDraws(), first);
}

// Each engine seeds its generator from its configuration: a new engine draws as the last
// one did from its start, whatever that one drew since.
TEST_F(RandomTest, EveryEngineStartsItsGeneratorFromItsSeed) {
  // No seeding before this: these must be the engine's first draws, or the restart below could not
  // repeat them.
  const std::vector<float> first = MixedDraws();
  MixedDraws();
  RestartEngine();
  EXPECT_EQ(MixedDraws(), first);

  RestartEngine();
  Random::Seed(test::kFixtureSeed);
  EXPECT_EQ(MixedDraws(), first) << "the engine's seed is the fixture's";
}

// Taken by reference, so the caller's generator moves on. The wide range makes it very unlikely
// that two different sequences agree.
std::vector<int> SeededDraws(SeededRandom& r) {
  std::vector<int> draws;
  for (int i = 0; i < 100; ++i) draws.push_back(r.Range(0, 1 << 20));
  return draws;
}

TEST_F(RandomTest, SeededRandomKeepsItsSequenceWhateverTheSharedGeneratorDoes) {
  SeededRandom a(1234);
  const std::vector<int> first = SeededDraws(a);
  // Reseeding and drawing from the shared generator between the two runs would show up in the
  // second if they had state in common.
  Random::Seed(1);
  MixedDraws();
  SeededRandom b(1234);
  EXPECT_EQ(SeededDraws(b), first);
  SeededRandom c(1235);
  EXPECT_NE(SeededDraws(c), first);
  SeededRandom negative(-1);
  EXPECT_NE(SeededDraws(negative), first);
}

// A plain TEST: SeededRandom is used here without the engine fixture.
TEST(SeededRandomTest, RangesHonourTheirBounds) {
  SeededRandom r(77);
  std::map<int, int> counts;
  for (int i = 0; i < 5000; ++i) {
    ++counts[r.Range(3, 6)];
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts.begin()->first, 3);
  EXPECT_EQ(counts.rbegin()->first, 5);
  EXPECT_EQ(r.Range(4, 4), 4);
}

}  // namespace
}  // namespace deepdrill::platform
