#include "ui/SaveFailNotice.h"

#include "platform/KeyValueStore.h"
#include "platform/Time.h"

namespace deepdrill {

void SaveFailNotice::Update() {
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  bool unsaved = store.HasUnsavedWrites();
  const double nowSec = platform::Time::RealtimeSinceStartup();
  if (!unsaved) {
    nextRetrySec_ = 0.0;
  } else if (nextRetrySec_ == 0.0) {
    // The write that failed has just been tried: the next go waits its turn.
    nextRetrySec_ = nowSec + kRetryEverySec;
  } else if (nowSec >= nextRetrySec_) {
    unsaved = !store.RetryUnsavedWrites();
    nextRetrySec_ = nowSec + kRetryEverySec;
  }
  if (platform::GameObject* notice = Tf_Notice.Get(); notice != nullptr && notice->ActiveSelf() != unsaved) {
    notice->SetActive(unsaved);
  }
}

}  // namespace deepdrill
