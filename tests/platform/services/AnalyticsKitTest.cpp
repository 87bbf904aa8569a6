// The analytics SDK's dependency check answers on its own worker thread, and collection
// decides whether events reach the events file.

#include "platform/services/AnalyticsKit.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/services/AnalyticsService.h"

namespace deepdrill::platform {
namespace {

TEST(AnalyticsKitTest, TheDependencyCheckAnswersAvailableOnAWorkerThread) {
  std::string status;
  std::thread::id answeredOn;
  AnalyticsKit::CheckAndFixDependenciesAsync([&](const std::string& s) {
    status = s;
    answeredOn = std::this_thread::get_id();
  });
  AnalyticsKit::WaitForChecks();
  EXPECT_EQ(status, AnalyticsKit::kAvailable);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

// The switch and the events kept are the running engine's.
class AnalyticsKitRunTest : public test::EngineFixture {};

TEST_F(AnalyticsKitRunTest, EventsAreDroppedWhileCollectionIsOff) {
  AnalyticsService::SetDataFolder({});
  AnalyticsKit::SetAnalyticsCollectionEnabled(false);
  AnalyticsKit::LogEvent("Off");
  AnalyticsKit::SetAnalyticsCollectionEnabled(true);
  AnalyticsKit::LogEvent("On");
  const std::vector<std::string> events = AnalyticsService::RecentEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("\"On\""), std::string::npos) << events[0];

  // A new engine is a new run: collection on, nothing kept yet, and not muted.
  AnalyticsKit::SetAnalyticsCollectionEnabled(false);
  AnalyticsService::SetMuted(true);
  RestartEngine();
  EXPECT_TRUE(AnalyticsService::RecentEvents().empty());
  EXPECT_FALSE(AnalyticsService::IsMuted());
  AnalyticsKit::LogEvent("Again");
  EXPECT_EQ(AnalyticsService::RecentEvents().size(), 1u);
}

}  // namespace
}  // namespace deepdrill::platform
