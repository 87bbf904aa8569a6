// The analytics SDK's dependency check answers on its own worker thread, and collection
// decides whether events reach the events file.

#include "platform/services/AnalyticsKit.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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

TEST(AnalyticsKitTest, EventsAreDroppedWhileCollectionIsOff) {
  AnalyticsService::SetDataFolder({});
  AnalyticsService::ClearRecentEvents();
  AnalyticsKit::SetAnalyticsCollectionEnabled(false);
  AnalyticsKit::LogEvent("Off");
  AnalyticsKit::SetAnalyticsCollectionEnabled(true);
  AnalyticsKit::LogEvent("On");
  const std::vector<std::string> events = AnalyticsService::RecentEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("\"On\""), std::string::npos) << events[0];
  AnalyticsService::ClearRecentEvents();
}

}  // namespace
}  // namespace deepdrill::platform
