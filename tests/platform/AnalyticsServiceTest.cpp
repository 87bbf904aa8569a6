/*
 * Checks that each logged event becomes one JSON object, written as a line to the events file and
 * kept in a bounded list in memory. The data folder is static state of the service: SetUp clears
 * it, a test that wants a file sets it before logging, and TearDown clears it again. Time stamps
 * come from a simulated clock that moves when a test changes elapsedSec_. The later tests cover a
 * folder that cannot be made, broken text and concurrent writers.
 */
#include "platform/services/AnalyticsService.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/Clock.h"

namespace deepdrill::platform {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A file that does not exist gives an empty list, because reading from the unopened stream fails
// at once.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The events are stamped by the running engine's clock.
class AnalyticsServiceTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    folder_ = test::TestTempPath("deepdrill-analytics-");
    fs::remove_all(folder_);
    // The callback reads elapsedSec_ through this at each query, so a test moves time by assigning
    // the field. From 09:05:07.250, 61.5 seconds lead to 09:06:08.750.
    Clock::UseSimulated(DateTime::FromCivil(2026, 3, 14, 9, 5, 7, 250), [this] { return elapsedSec_; });
    AnalyticsService::SetDataFolder({});
  }
  void TearDown() override {
    // The service lets go of the folder before it is deleted below.
    AnalyticsService::SetDataFolder({});
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  fs::path EventsFile() const { return folder_ / AnalyticsService::kFileName; }

  fs::path folder_;
  double elapsedSec_ = 0.0;
};

TEST_F(AnalyticsServiceTest, AppendsOneJsonLinePerEventToTheDataFolder) {
  AnalyticsService::SetDataFolder(folder_);
  AnalyticsService::LogEvent("GameStart");
  elapsedSec_ = 61.5;
  // The repeated name checks duplicates: the last value, 4, wins but keeps the first one's place
  // ahead of ratio. The float must be written as 0.1, not with the digits it gains when widened to
  // double.
  const AnalyticsParameter parameters[] = {{"level", 3}, {"ratio", 0.1f}, {"level", 4}};
  AnalyticsService::LogEvent("StageClear3", parameters);

  const std::vector<std::string> expected = {
      R"({"time":"2026-03-14T09:05:07.250","name":"GameStart","parameters":{}})",
      R"({"time":"2026-03-14T09:06:08.750","name":"StageClear3","parameters":{"level":4,"ratio":0.1}})",
  };
  EXPECT_EQ(ReadLines(EventsFile()), expected);
  EXPECT_EQ(AnalyticsService::RecentEvents(), expected);

  // Setting the folder again continues the same file instead of starting over.
  AnalyticsService::SetDataFolder(folder_);
  AnalyticsService::LogEvent("GameFail");
  const std::vector<std::string> lines = ReadLines(EventsFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Json::parse(lines[2])["name"], "GameFail");
}

TEST_F(AnalyticsServiceTest, WithoutAFolderEventsStayInMemory) {
  AnalyticsService::LogEvent("Option_SoundOff");
  // SetUp removed the folder, so its absence shows that logging did not create it.
  EXPECT_FALSE(fs::exists(folder_));
  ASSERT_EQ(AnalyticsService::RecentEvents().size(), 1u);
  EXPECT_EQ(Json::parse(AnalyticsService::RecentEvents()[0])["name"], "Option_SoundOff");
}

TEST_F(AnalyticsServiceTest, UnwritableFolderWarnsOnceAndKeepsEventsInMemory) {
  fs::create_directories(folder_);
  // A regular file where a parent directory is needed makes creating the subfolder fail whatever
  // rights the test runs with.
  std::ofstream(folder_ / "plain-file") << "x";
  LogCapture capture;
  AnalyticsService::SetDataFolder(folder_ / "plain-file" / "sub");
  AnalyticsService::LogEvent("A");
  AnalyticsService::LogEvent("B");
  EXPECT_EQ(capture.Count("Analytics events cannot be written"), 1);
  EXPECT_EQ(AnalyticsService::RecentEvents().size(), 2u);
}

TEST_F(AnalyticsServiceTest, TextThatIsNotUtf8IsReplacedNotThrown) {
  // The byte ff never occurs in UTF-8, and the c3 below opens a two-byte sequence that never
  // continues. Each must become U+FFFD, the bytes ef bf bd, in parameter names as well as in the
  // event name.
  const AnalyticsParameter parameters[] = {{"bad\xff", 1}};
  EXPECT_NO_THROW(AnalyticsService::LogEvent("name\xc3", parameters));
  const Json event = Json::parse(AnalyticsService::RecentEvents().at(0));
  EXPECT_EQ(event["name"], "name\xef\xbf\xbd");
  EXPECT_EQ(event["parameters"]["bad\xef\xbf\xbd"], 1);
}

TEST_F(AnalyticsServiceTest, EventsFromManyThreadsArriveWholeAndRecentKeepsTheLatest) {
  AnalyticsService::SetDataFolder(folder_);
  constexpr int kThreads = 8;
  constexpr int kEventsPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, since the loop goes on changing t while the threads
    // run.
    threads.emplace_back([t] {
      for (int i = 0; i < kEventsPerThread; ++i) {
        const AnalyticsParameter parameters[] = {{"i", i}};
        AnalyticsService::LogEvent("Thread" + std::to_string(t), parameters);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::vector<std::string> lines = ReadLines(EventsFile());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEventsPerThread));
  // A new entry starts at 0, so the first line of each thread must carry i = 0 and the following
  // ones count up without a gap.
  std::map<std::string, int> nextIndexByThread;
  for (const std::string& line : lines) {
    // With exceptions turned off, a torn or mixed line comes back as discarded, and the check
    // below can print it.
    const Json event = Json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << line;
    // Each thread's events keep their order in the file.
    int& next = nextIndexByThread[event["name"].get<std::string>()];
    EXPECT_EQ(event["parameters"]["i"], next) << line;
    ++next;
  }
  EXPECT_EQ(nextIndexByThread.size(), static_cast<std::size_t>(kThreads));

  const std::vector<std::string> recent = AnalyticsService::RecentEvents();
  ASSERT_EQ(recent.size(), AnalyticsService::kRecentCapacity);
  EXPECT_EQ(recent.back(), lines.back());
  // With 1600 lines written, the list must begin exactly kRecentCapacity lines before the end of
  // the file. This holds only if file and memory take the events in the same order.
  EXPECT_EQ(recent.front(), lines[lines.size() - AnalyticsService::kRecentCapacity]);
}

}  // namespace
}  // namespace deepdrill::platform
