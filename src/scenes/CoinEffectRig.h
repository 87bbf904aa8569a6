#pragma once
// The coin-gain effect: a flash and a ring of coins bursting out of one point, spinning as
// they fly and falling back a little, with a few sparkles. The skin shop plays it over its
// coin balance when coins come in.

#include <memory>
#include <string_view>

#include "platform/SkeletonData.h"

namespace deepdrill {

/// The burst's one animation and its length; the rig at rest shows nothing.
inline constexpr std::string_view kCoinBurstAnimation = "coin_start_ui";
inline constexpr float kCoinBurstSec = 1.0f;
/// Coins in the burst.
inline constexpr int kCoinBurstCoins = 8;
/// How far from the origin the coins fly at most (in the rig's units, a coin being 0.4
/// across): scale the object to size the burst.
inline constexpr float kCoinBurstReach = 1.5f;

/// The burst's rig, built once and shared.
std::shared_ptr<const platform::SkeletonData> CoinEffectSkeletonData();

}  // namespace deepdrill
