/*
 * Passes scores on to the backend manager, dropping them when none exists, and opens the
 * leaderboard by its fixed name.
 */
#include "online/UserRank.h"

#include "online/BackendManager.h"
#include "platform/services/BackendLeaderboard.h"

namespace deepdrill {

void UserRank::ReportScore(int score) {
  if (BackendManager* manager = BackendManager::Instance()) manager->ReportScore(score);
}

void UserRank::ShowLeaderboard() { platform::BackendLeaderboard::Show(kLeaderboardName); }

}  // namespace deepdrill
