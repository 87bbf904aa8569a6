/*
 * Static calls reach one component on the running engine through Agent, and only Initialize
 * creates it. Until then reads give empty lists or 0, and cancelling or setting the badge does
 * nothing. Update moves due entries from pending to delivered; no lock guards this state, so calls
 * belong on the main thread.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/services/KitAgent.h"

namespace deepdrill::platform {

LocalNotifications* LocalNotifications::Agent(bool create) {
  return KitAgent<LocalNotifications>("LocalNotifications", create);
}

bool LocalNotifications::IsInitialized() { return Agent(false) != nullptr; }

void LocalNotifications::Initialize() { Agent(true); }

int LocalNotifications::Schedule(NotificationContent content, DateTime fireTime) {
  LocalNotifications* agent = Agent(false);
  if (agent == nullptr) {
    Log::Info("(LocalNotifications) schedule refused: the module is not initialised");
    return 0;
  }
  // Ids start at 1, which leaves 0 to mean refused.
  const int id = agent->nextId_++;
  agent->pending_.push_back({id, std::move(content), fireTime});
  return id;
}

std::vector<ScheduledNotification> LocalNotifications::Pending() {
  const LocalNotifications* agent = Agent(false);
  return agent != nullptr ? agent->pending_ : std::vector<ScheduledNotification>{};
}

std::vector<ScheduledNotification> LocalNotifications::Delivered() {
  const LocalNotifications* agent = Agent(false);
  return agent != nullptr ? agent->delivered_ : std::vector<ScheduledNotification>{};
}

// Delivered entries, the badge and the id count stay.
void LocalNotifications::CancelAll() {
  if (LocalNotifications* agent = Agent(false)) agent->pending_.clear();
}

int LocalNotifications::BadgeNumber() {
  const LocalNotifications* agent = Agent(false);
  return agent != nullptr ? agent->badge_ : 0;
}

void LocalNotifications::SetBadgeNumber(int badge) {
  if (LocalNotifications* agent = Agent(false)) agent->badge_ = std::max(0, badge);
}

void LocalNotifications::Update() {
  if (pending_.empty()) return;
  const DateTime now = Clock::DeviceNow();
  // Due entries go to the tail, both groups keeping scheduling order: at 10:00, times 9:00, 11:00,
  // 10:00 become 11:00, then 9:00, 10:00.
  auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                   [now](const ScheduledNotification& n) { return n.fireTime > now; });
  for (auto it = due; it != pending_.end(); ++it) {
    // With several due at once the last one's badge stays, and a badge of 0 clears the number.
    badge_ = std::max(0, it->content.badge);
    Log::Info("(LocalNotifications) delivered: " + it->content.title);
    delivered_.push_back(std::move(*it));
  }
  // The tail holds only moved-from entries.
  pending_.erase(due, pending_.end());
}

}  // namespace deepdrill::platform
