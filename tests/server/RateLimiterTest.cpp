#include "server/RateLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace deepdrill::server {
namespace {

TEST(RateLimiterTest, AKeySpendsItsBurstThenGetsOneRequestPerIntervalAndOthersAreApart) {
  RateLimiter limiter(4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("a", 1000)) << "request " << i;
  EXPECT_FALSE(limiter.Allow("a", 1000));
  // Another key has its own bucket.
  EXPECT_TRUE(limiter.Allow("b", 1000));
  // A quarter of a second brings one request back, not more.
  EXPECT_FALSE(limiter.Allow("a", 1200));
  EXPECT_TRUE(limiter.Allow("a", 1250));
  EXPECT_FALSE(limiter.Allow("a", 1260));
  // A long wait fills the bucket to the burst, never beyond.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("a", 60000)) << "request " << i;
  EXPECT_FALSE(limiter.Allow("a", 60000));
}

TEST(RateLimiterTest, NoLimitAndSlowRates) {
  RateLimiter open(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(open.Allow("a", 0));
  RateLimiter slow(0.5);  // one request every two seconds, a burst of one
  EXPECT_TRUE(slow.Allow("a", 0));
  EXPECT_FALSE(slow.Allow("a", 1000));
  EXPECT_TRUE(slow.Allow("a", 2000));
}

TEST(RateLimiterTest, FullBucketsAreForgottenSoManyAddressesCostLittle) {
  RateLimiter limiter(10);
  for (int i = 0; i < 5000; ++i) limiter.Allow("address " + std::to_string(i), 0);
  EXPECT_LE(limiter.TrackedKeys(), 5000u);
  // A minute later every bucket has filled up: one more request sweeps them out.
  limiter.Allow("late", 60000);
  EXPECT_EQ(limiter.TrackedKeys(), 1u);
}

}  // namespace
}  // namespace deepdrill::server
