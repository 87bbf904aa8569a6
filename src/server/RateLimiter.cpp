#include "server/RateLimiter.h"

#include <algorithm>
#include <iterator>

namespace deepdrill::server {

namespace {

// How often full buckets are swept out, and how many keys invite a sweep sooner.
constexpr std::int64_t kSweepEveryMs = 10000;
constexpr std::size_t kSweepAtKeys = 4096;

}  // namespace

RateLimiter::RateLimiter(double perSecond)
    : perSecond_(std::max(perSecond, 0.0)), burst_(std::max(perSecond_, 1.0)) {}

bool RateLimiter::Allow(std::string_view key, std::int64_t nowMs) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (nowMs - lastSweepMs_ >= kSweepEveryMs || buckets_.size() >= kSweepAtKeys) ForgetFullLocked(nowMs);
  const auto [slot, added] = buckets_.try_emplace(std::string(key), Bucket{burst_, nowMs});
  Bucket& bucket = slot->second;
  if (!added) {
    const double elapsedSec = static_cast<double>(std::max<std::int64_t>(nowMs - bucket.lastMs, 0)) / 1000.0;
    bucket.tokens = std::min(burst_, bucket.tokens + elapsedSec * perSecond_);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::TrackedKeys() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

void RateLimiter::ForgetFullLocked(std::int64_t nowMs) {
  lastSweepMs_ = nowMs;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsedSec = static_cast<double>(std::max<std::int64_t>(nowMs - it->second.lastMs, 0)) / 1000.0;
    // A full bucket is what a key that was never seen gets: nothing to remember.
    it = it->second.tokens + elapsedSec * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace deepdrill::server
