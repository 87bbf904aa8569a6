// The log of a passing test is noise that buries the failures: every test's log lines are
// held while it runs and printed after it only when it failed. Lines a test reads itself
// (LogCapture) stay with it; those after the capture ends come back here.

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace {

using deepdrill::platform::Log;
using deepdrill::platform::LogLevel;

class FailingTestLog : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    {
      std::lock_guard lock(mutex_);
      lines_.clear();
    }
    Log::SetSink([this](LogLevel level, std::string_view text) {
      std::string line = "[";
      line += Log::LevelName(level);
      line += "] ";
      line += text;
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
    });
  }

  void OnTestEnd(const ::testing::TestInfo& info) override {
    // Lines from outside any test (a worker still winding down) go straight to stderr.
    Log::SetSink(nullptr);
    std::vector<std::string> lines;
    {
      std::lock_guard lock(mutex_);
      lines.swap(lines_);
    }
    if (!info.result()->Failed() || lines.empty()) return;
    std::fprintf(stdout, "--- the log of %s.%s (%zu lines) ---\n", info.test_suite_name(), info.name(), lines.size());
    for (const std::string& line : lines) std::fprintf(stdout, "%s\n", line.c_str());
    std::fprintf(stdout, "--- end of the log ---\n");
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The listeners own what they are given and live as long as the test program.
[[maybe_unused]] const bool kFailingTestLog = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailingTestLog);
  return true;
}();

}  // namespace

namespace deepdrill::platform {
namespace {

TEST(FailingTestLogTest, ATestsLogLinesAreHeldRatherThanPrintedAsTheyCome) {
  testing::internal::CaptureStderr();
  Log::Warning("held for the end of the test");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace deepdrill::platform
