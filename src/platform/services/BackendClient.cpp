#include "platform/services/BackendClient.h"

#include <mutex>

#include "platform/services/EmbeddedBackend.h"

namespace deepdrill::platform {

namespace {

struct DefaultClient {
  std::mutex mutex;
  std::shared_ptr<BackendClient> client;
};

DefaultClient& Holder() {
  static DefaultClient holder;
  return holder;
}

}  // namespace

std::shared_ptr<BackendClient> BackendClient::Default() {
  std::lock_guard lock(Holder().mutex);
  // Without a configured service the game still signs in, to a service in memory that
  // lasts for the run.
  if (!Holder().client) Holder().client = std::make_shared<EmbeddedBackend>(EmbeddedBackend::Options{});
  return Holder().client;
}

void BackendClient::SetDefault(std::shared_ptr<BackendClient> client) {
  std::lock_guard lock(Holder().mutex);
  Holder().client = std::move(client);
}

}  // namespace deepdrill::platform
