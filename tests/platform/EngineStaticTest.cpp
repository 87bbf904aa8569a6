// Engine statics: values that read and write like statics but are the running engine's.

#include "platform/EngineStatic.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace deepdrill::platform {
namespace {

struct CountTag;
struct OtherCountTag;
struct FlagTag;

EngineStatic<int, CountTag, -1> count;
EngineStatic<int, OtherCountTag, -1> otherCount;
EngineStatic<bool, FlagTag> flag;

class EngineStaticTest : public test::EngineFixture {};

TEST_F(EngineStaticTest, EachEngineStartsFromTheFirstValuesAndKeepsItsOwn) {
  EXPECT_EQ(count.Get(), -1);
  EXPECT_FALSE(flag);
  count = 3;
  count += 4;
  count -= 2;
  flag = true;
  EXPECT_EQ(count.Get(), 5);
  // A second value of the same type and first value is a value of its own.
  EXPECT_EQ(otherCount.Get(), -1);
  EXPECT_TRUE(flag);
  RestartEngine();
  EXPECT_EQ(count.Get(), -1);
  EXPECT_FALSE(flag);
  otherCount = 8;
  EXPECT_EQ(count.Get(), -1);
  EXPECT_EQ(otherCount.Get(), 8);
}

}  // namespace
}  // namespace deepdrill::platform
