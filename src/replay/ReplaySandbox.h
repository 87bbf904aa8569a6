#pragma once
// ReplaySandbox: the world a replay plays in, for as long as it lives. The record and the
// options of the run's start live in a store of their own in memory; the online service is
// one of the replay's own, in memory. The counters of the application run, the language,
// the device's reach and the muted analytics are set in the replay's engine, made for it
// before the sandbox and gone with it. The store and the service it replaced come back when
// it goes, so the player's own record, files and ranking never see the replay.

#include <memory>

#include "platform/KeyValueStore.h"
#include "replay/Replay.h"

namespace deepdrill::platform {
class BackendClient;
class EmbeddedBackend;
}  // namespace deepdrill::platform

namespace deepdrill {

class ReplaySandbox {
 public:
  /// Puts start's world in place, in the running engine (the replay's own).
  explicit ReplaySandbox(const RunStartState& start);
  /// Puts the store and the online service back as they were.
  ~ReplaySandbox();
  ReplaySandbox(const ReplaySandbox&) = delete;
  ReplaySandbox& operator=(const ReplaySandbox&) = delete;

  /// The replay's own store.
  platform::KeyValueStore& Store() { return *store_; }
  /// The replay's own online service; a frame loop that waits for its answers after every
  /// frame plays the same way every time.
  platform::EmbeddedBackend& Backend() { return *backend_; }

 private:
  std::unique_ptr<platform::KeyValueStore> store_;
  std::shared_ptr<platform::EmbeddedBackend> backend_;
  platform::KeyValueStore* previousStore_ = nullptr;
  std::shared_ptr<platform::BackendClient> previousBackend_;
};

}  // namespace deepdrill
