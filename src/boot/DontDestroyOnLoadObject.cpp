/*
 * Counts live components of its own type on waking; above one means another copy already exists.
 */
#include "boot/DontDestroyOnLoadObject.h"

#include "platform/Engine.h"

namespace deepdrill {

void DontDestroyOnLoadObject::Awake() {
  if (platform::FindObjectsOfType<DontDestroyOnLoadObject>().size() > 1) platform::Destroy(&GetGameObject());
  platform::DontDestroyOnLoad(&GetGameObject());
}

}  // namespace deepdrill
