/*
 * Builds an alert out of ServiceOverlay's pieces: a panel with the title, the message and one
 * button. Nothing about the alert is stored here; the button's handler carries the reference it
 * needs to close it.
 */
#include "platform/services/NativeAlert.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {

GameObject* NativeAlert::Show(std::string title, std::string message) {
  if (Engine::CurrentOrNull() == nullptr) return nullptr;
  // Logged before the title is moved into its label below; the message stays out of the log.
  Log::Info("(NativeAlert) " + title);
  GameObject* overlay = ServiceOverlay::Create("NativeAlert");
  GameObject* panel = ServiceOverlay::AddPanel(*overlay, {600.0f, 400.0f});
  ServiceOverlay::AddLabel(*panel, "AlertTitle", std::move(title), {0.0f, 120.0f}, {540.0f, 70.0f}, 40.0f, true);
  ServiceOverlay::AddLabel(*panel, "AlertMessage", std::move(message), {0.0f, 20.0f}, {540.0f, 110.0f}, 32.0f);
  const Ref<GameObject> self = overlay;
  ServiceOverlay::AddButton(*panel, kOkButtonName, ServiceOverlay::Caption(&ServiceCaptions::ok), {0.0f, -120.0f},
                            {260.0f, 86.0f}, true, [self] { Engine::Current().Destroy(self.Get()); });
  return overlay;
}

}  // namespace deepdrill::platform
