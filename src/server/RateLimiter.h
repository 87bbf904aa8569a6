#pragma once
// Requests a second per key (an address, a session), as token buckets: a key may spend its
// whole burst at once and then gets one request per 1/rate seconds. Buckets that have
// filled up again are forgotten, so a server seen by many addresses keeps few of them.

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
  void ForgetFullLocked(std::int64_t nowMs);

  double perSecond_;
  double burst_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::int64_t lastSweepMs_ = 0;
};

}  // namespace deepdrill::server
