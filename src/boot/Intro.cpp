/*
 * Starts the background load of the game scene on request and offers that request by name, so
 * content can trigger it without code.
 */
#include "boot/Intro.h"

#include <array>

#include "game/SceneIndices.h"
#include "platform/SceneManager.h"

namespace deepdrill {

void Intro::ChangeScene() { platform::SceneManager::LoadSceneAsync(kGameSceneIndex); }

std::span<const platform::NamedOperation> Intro::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations{platform::Op<&Intro::ChangeScene>("ChangeScene")};
  return kOperations;
}

}  // namespace deepdrill
