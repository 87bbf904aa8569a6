/*
 * Allow refills a key's bucket from the time since its last request, then takes one token, so no
 * timer runs. Sweeps drop refilled buckets, set off by an overdue interval or a crowded shard.
 * Both run inside Allow, under one shard's mutex at a time.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace deepdrill::server {

namespace {

// How often full buckets are swept out, and how many keys invite a sweep sooner.
constexpr std::int64_t kSweepEveryMs = 10000;
constexpr std::size_t kSweepAtKeys = 4096;

}  // namespace

// At 0.5 a second the burst is still 1; a smaller one could never hold the whole token a request
// costs.
RateLimiter::RateLimiter(double perSecond)
    : perSecond_(std::max(perSecond, 0.0)), burst_(std::max(perSecond_, 1.0)) {}

bool RateLimiter::Allow(std::string_view key, std::int64_t nowMs) {
  if (perSecond_ <= 0) return true;
  std::int64_t lastSweep = lastSweepMs_.load(std::memory_order_relaxed);
  // The exchange lets one of the threads that find the sweep overdue run it; the rest go on.
  if (nowMs - lastSweep >= kSweepEveryMs && lastSweepMs_.compare_exchange_strong(lastSweep, nowMs)) {
    for (Shard& shard : shards_) {
      std::lock_guard lock(shard.mutex);
      ForgetFullLocked(shard, nowMs);
    }
  }
  Shard& shard = shards_[std::hash<std::string_view>()(key) % kShards];
  std::lock_guard lock(shard.mutex);
  // Sweeps at 4096 / 16 = 256 buckets, and before the insert, because a new bucket is full and
  // would be erased under the reference below.
  if (shard.buckets.size() >= kSweepAtKeys / kShards) ForgetFullLocked(shard, nowMs);
  const auto [slot, added] = shard.buckets.try_emplace(std::string(key), Bucket{burst_, nowMs});
  Bucket& bucket = slot->second;
  if (!added) {
    // Threads may arrive with times out of order; a negative gap counts as zero.
    const double elapsedSec = static_cast<double>(std::max<std::int64_t>(nowMs - bucket.lastMs, 0)) / 1000.0;
    bucket.tokens = std::min(burst_, bucket.tokens + elapsedSec * perSecond_);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::TrackedKeys() const {
  std::size_t keys = 0;
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    keys += shard.buckets.size();
  }
  return keys;
}

void RateLimiter::ForgetFullLocked(Shard& shard, std::int64_t nowMs) const {
  for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
    const double elapsedSec = static_cast<double>(std::max<std::int64_t>(nowMs - it->second.lastMs, 0)) / 1000.0;
    // A full bucket is what a key that was never seen gets: nothing to remember.
    it = it->second.tokens + elapsedSec * perSecond_ >= burst_ ? shard.buckets.erase(it) : std::next(it);
  }
}

}  // namespace deepdrill::server
