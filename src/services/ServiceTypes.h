#pragma once
// Results the services facade hands back to the game through its callbacks.

namespace Zembra {

/// How a rewarded video ended: closed before it could play, closed early, or watched.
enum class RewardAdResult : int {
  Cancel = 0,
  Skip = 1,
  Complete = 2,
};

/// How a store purchase ended.
enum class PurchaseResult : int {
  PurchaseSuccess = 0,
  PurchaseFail = 1,
};

}  // namespace Zembra
