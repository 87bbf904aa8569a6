#include "scenes/GameScenes.h"

#include "game/DigGameManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::Engine;
using platform::Vector3;

// The shaft is five one-metre columns wide; this shows them with a margin on a 9:16 screen.
constexpr float kCameraSizeWorld = 6.4f;
constexpr Color kSkyColour = Color::FromHex(0x2B2D42);

}  // namespace

void RegisterGameScenes() { platform::SceneManager::Register(kGameSceneIndex, BuildGameScene); }

void BuildGameScene() {
  Engine& engine = Engine::Current();

  platform::GameObject* cameraObject = engine.CreateGameObject("Main Camera");
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetLocalPosition(Vector3{0, 0, -10});
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->orthographicSize = kCameraSizeWorld;
  camera->backgroundColor = kSkyColour;

  platform::GameObject* managerObject = engine.CreateGameObject("DigGameManager");
  managerObject->AddComponent<DigGameManager>();
}

}  // namespace deepdrill
