// Local notifications: scheduling needs the module, due ones are delivered on the device's
// clock with their badge, and cancelling drops the pending ones.

#include "platform/services/LocalNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Clock.h"

namespace deepdrill::platform {
namespace {

class LocalNotificationsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    // The device clock is the start plus elapsedSec_. Running frames does not move it; a test sets
    // the field and then runs a frame to have due notifications delivered.
    Clock::UseSimulated(kStart, [this] { return elapsedSec_; });
  }
  static NotificationContent Content(std::string title, int badge) {
    NotificationContent content;
    content.title = std::move(title);
    content.badge = badge;
    return content;
  }
  static std::vector<std::string> Titles(const std::vector<ScheduledNotification>& list) {
    std::vector<std::string> titles;
    for (const ScheduledNotification& n : list) titles.push_back(n.content.title);
    return titles;
  }

  static inline const DateTime kStart = DateTime::FromCivil(2026, 3, 14, 10);
  double elapsedSec_ = 0.0;
};

TEST_F(LocalNotificationsTest, NothingIsScheduledBeforeTheModuleIsInitialised) {
  // An id of 0 means nothing was scheduled. The request is not kept for later either: the pending
  // list is still empty after initialising.
  EXPECT_EQ(LocalNotifications::Schedule(Content("early", 1), kStart.AddSeconds(5)), 0);
  LocalNotifications::Initialize();
  EXPECT_TRUE(LocalNotifications::Pending().empty());
  EXPECT_NE(LocalNotifications::Schedule(Content("later", 1), kStart.AddSeconds(5)), 0);
  EXPECT_EQ(Titles(LocalNotifications::Pending()), std::vector<std::string>{"later"});
}

TEST_F(LocalNotificationsTest, DueNotificationsAreDeliveredWithTheirBadgeInScheduleOrder) {
  LocalNotifications::Initialize();
  // Scheduled out of order on purpose: "b" is due at 60 s and "a" at 30 s, so delivery has to
  // follow the due time, not the order of the calls.
  LocalNotifications::Schedule(Content("b", 2), kStart.AddSeconds(60));
  LocalNotifications::Schedule(Content("a", 1), kStart.AddSeconds(30));
  LocalNotifications::Schedule(Content("c", 3), kStart.AddSeconds(120));
  elapsedSec_ = 59.0;
  RunFrames(1);
  EXPECT_EQ(Titles(LocalNotifications::Delivered()), std::vector<std::string>{"a"});
  EXPECT_EQ(LocalNotifications::BadgeNumber(), 1);
  // Reaching the due second exactly is enough, where 59 was not. The badge becomes that of the
  // latest delivery, 2, and not the sum of 1 and 2.
  elapsedSec_ = 60.0;
  RunFrames(1);
  EXPECT_EQ(Titles(LocalNotifications::Delivered()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Titles(LocalNotifications::Pending()), std::vector<std::string>{"c"});
  EXPECT_EQ(LocalNotifications::BadgeNumber(), 2);

  LocalNotifications::CancelAll();
  // Well past the 120 s at which "c" was due. Cancelling drops what is pending but keeps the two
  // already delivered.
  elapsedSec_ = 500.0;
  RunFrames(1);
  EXPECT_TRUE(LocalNotifications::Pending().empty());
  EXPECT_EQ(LocalNotifications::Delivered().size(), 2u);
}

}  // namespace
}  // namespace deepdrill::platform
