#pragma once
// ReplaySandbox: the world a replay plays in, for as long as it lives. The record and the
// options of the run's start live in a store of their own in memory; the counters of the
// application run, the language and the device's reach are the run's; the online service
// is one of the replay's own, in memory; analytics are muted. Everything it replaced comes
// back when it goes, so the player's own record, files and ranking never see the replay.

#include <memory>
#include <string>

#include "platform/KeyValueStore.h"
#include "replay/Replay.h"

namespace deepdrill::platform {
class BackendClient;
class EmbeddedBackend;
}  // namespace deepdrill::platform

namespace deepdrill {

class ReplaySandbox {
 public:
  /// Puts start's world in place.
  explicit ReplaySandbox(const RunStartState& start);
  /// Puts everything back as it was.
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
  std::string previousLanguage_;
  bool previousOnline_ = true;
  bool previousMuted_ = false;
  double previousServerGapSec_ = 0.0;
  bool previousDeviceTimeShown_ = false;
  int previousPlayingCount_ = 0;
  int previousMissionFail_ = -1;
  int previousBGIndex_ = -1;
  int previousBGMIndex_ = -1;
  int previousClearCount_ = 0;
};

}  // namespace deepdrill
