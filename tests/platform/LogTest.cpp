/*
 * Checks where log lines go: to a replaceable sink, which LogCapture takes over for its lifetime,
 * or to stderr when the sink is null. The on/off switch belongs to the running engine, so the
 * tests that silence the log create an Engine and the others do without. Captures may nest, and
 * the inner one must end first to give the outer its sink back.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "platform/Engine.h"

namespace deepdrill::platform {
namespace {

// Without the engine, SetEnabled(false) would have no effect and "dropped" would be captured too.
TEST(LogTest, SinkReceivesLevelAndTextUntilDisabled) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  LogCapture cap;
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  Log::SetEnabled(false);
  Log::Error("dropped");
  EXPECT_FALSE(Log::IsEnabled());
  Log::SetEnabled(true);

  const std::vector<LogCapture::Entry> entries = cap.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].level, LogLevel::Info);
  EXPECT_EQ(entries[1].level, LogLevel::Warning);
  EXPECT_EQ(entries[2].level, LogLevel::Error);
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(cap.Count("dropped"), 0);
}

// The switch is the running engine's: a run that silences the log leaves the next one, and
// the time between runs, speaking.
TEST(LogTest, ALogSilencedInOneEngineSpeaksInTheNextAndWithoutOne) {
  LogCapture cap;
  EngineConfig config;
  config.headless = true;
  {
    Engine engine(config);
    Log::SetEnabled(false);
    Log::Info("silenced");
    EXPECT_FALSE(Log::IsEnabled());
  }
  EXPECT_TRUE(Log::IsEnabled());
  Log::Info("between");
  Log::SetEnabled(false);  // no run to silence
  Log::Info("still between");
  {
    Engine engine(config);
    EXPECT_TRUE(Log::IsEnabled());
    Log::Info("next run");
  }
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"between", "still between", "next run"}));
}

TEST(LogTest, DefaultSinkWritesLevelAndTextToStderr) {
  // A null sink selects the default one.
  Log::SetSink(nullptr);
  testing::internal::CaptureStderr();
  Log::Warning("low battery");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Warning] low battery\n");
}

TEST(LogTest, CaptureRestoresThePreviousSink) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("inner line");
    EXPECT_EQ(inner.Count("inner line"), 1);
  }
  Log::Info("outer line");
  EXPECT_EQ(outer.Lines(), std::vector<std::string>{"outer line"});
}

TEST(LogTest, LinesFromManyThreadsAllArriveWhole) {
  LogCapture cap;
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The lambda needs no capture, as kLinesEach is a compile-time constant.
    threads.emplace_back([] {
      for (int i = 0; i < kLinesEach; ++i) Log::Info("worker line");
    });
  }
  // All threads must finish before the count: 8 threads with 500 lines each make 4000, and a line
  // still on its way would be missed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(cap.Count("worker line"), kThreads * kLinesEach);
}

}  // namespace
}  // namespace deepdrill::platform
