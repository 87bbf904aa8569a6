#pragma once
// LocalNotifications: the local-notification module of the mobile services kit. Once
// initialised it keeps scheduled notifications, lists the pending ones, delivers each when
// the device's clock reaches its time (it then carries the app icon's badge number), and
// cancels them all; the app icon's badge number is read and set here.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/DateTime.h"

namespace deepdrill::platform {

/// What a local notification shows.
struct NotificationContent {
  std::string title;
  std::string subtitle;
  std::string body;
  nlohmann::ordered_json userInfo = nlohmann::ordered_json::object();
  int badge = 0;
};

/// One scheduled notification.
struct ScheduledNotification {
  int id = 0;
  NotificationContent content;
  /// Device-local time it is due.
  DateTime fireTime;
};

/// Static front of the module; its state lasts one application run (one engine).
class LocalNotifications final : public Component {
 public:
  /// True once Initialize ran in this run.
  static bool IsInitialized();
  /// Initialises the module (a live engine needed); again: nothing.
  static void Initialize();
  /// Schedules content at fireTime (device-local); the id, or 0 (one log line) when the
  /// module is not initialised.
  static int Schedule(NotificationContent content, DateTime fireTime);
  /// The notifications not yet delivered, in the order they were scheduled.
  static std::vector<ScheduledNotification> Pending();
  /// The notifications delivered in this run, oldest first.
  static std::vector<ScheduledNotification> Delivered();
  /// Drops every pending notification.
  static void CancelAll();
  /// The number on the app icon (0 before any).
  static int BadgeNumber();
  /// Sets the number on the app icon (negative values count as 0).
  static void SetBadgeNumber(int badge);

  /// Delivers what has come due on the device's clock.
  void Update() override;

 private:
  static LocalNotifications* Agent(bool create);


  std::vector<ScheduledNotification> pending_;
  std::vector<ScheduledNotification> delivered_;
  int badge_ = 0;
  int nextId_ = 1;
};

}  // namespace deepdrill::platform
