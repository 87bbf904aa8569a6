/*
 * Creates a child object named kObjectName under the tracker and adds the receiver to it, since
 * the SDK addresses its callbacks by that name.
 */
#include "services/AttributionTracker.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/services/AttributionReceiver.h"

namespace Zembra {

namespace platform = deepdrill::platform;

void AttributionTracker::Awake() {
  platform::GameObject* receiver =
      platform::Engine::Current().CreateGameObject(platform::AttributionReceiver::kObjectName, &GetTransform());
  receiver->AddComponent<platform::AttributionReceiver>();
}

}  // namespace Zembra
