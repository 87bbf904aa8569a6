#pragma once
// Requests a second per key (an address, a session), as token buckets: a key may spend its
// whole burst at once and then gets one request per 1/rate seconds. Buckets that have
// filled up again are forgotten, so a server seen by many addresses keeps few of them.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace deepdrill::server {

/// Token buckets by key; safe from many threads.
class RateLimiter {
 public:
  /// perSecond requests a second with a burst of as many (at least one); 0 lets
  /// everything through.
  explicit RateLimiter(double perSecond);

  /// True (and one request spent) when key may make a request at nowMs, false when its
  /// bucket is empty.
  bool Allow(std::string_view key, std::int64_t nowMs);
  /// How many keys hold a bucket that has not filled up again (for tests).
  std::size_t TrackedKeys() const;

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t lastMs = 0;
  };
  // The keys in shards, each behind a lock of its own: every request passes here, and one
  // lock for all had the server's threads queueing for it.
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;
  void ForgetFullLocked(Shard& shard, std::int64_t nowMs) const;

  double perSecond_;
  double burst_;
  std::array<Shard, kShards> shards_;
  std::atomic<std::int64_t> lastSweepMs_{0};
};

}  // namespace deepdrill::server
