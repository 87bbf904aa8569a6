#include "scenes/GameScenes.h"

#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "boot/DontDestroyOnLoadObject.h"
#include "game/DigGameManager.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::Engine;
using platform::Vector3;

// The shaft is five one-metre columns wide; this shows them with a margin on a 9:16 screen.
constexpr float kCameraSizeWorld = 6.4f;
constexpr Color kSkyColour = Color::FromHex(0x2B2D42);
// Every screen of the game is laid out for this portrait resolution.
constexpr platform::Vector2 kReferenceResolutionPx{720.0f, 1280.0f};

}  // namespace

void RegisterGameScenes() {
  platform::SceneManager::Register(kBootSceneIndex, BuildBootScene);
  platform::SceneManager::Register(kGameSceneIndex, BuildGameScene);
}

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

  // The sound manager is the one object of the scene that lives for the whole run: its
  // music keeps playing across the reloads that bring the player back to the start screen.
  platform::GameObject* soundObject = engine.CreateGameObject("SoundManager");
  soundObject->AddComponent<DontDestroyOnLoadObject>();
  auto* soundManager = soundObject->AddComponent<SoundManager>();
  soundManager->libraries = GameSounds::Library();
  platform::GameObject* musicObject = engine.CreateGameObject("BGM", &soundObject->GetTransform());
  auto* music = musicObject->AddComponent<platform::AudioSource>();
  const auto& firstMusic = GameSounds::MusicFor(0);
  if (!firstMusic.empty()) music->SetClip(firstMusic.front());
  music->SetLoop(true);
  music->SetVolume(SoundManager::kMusicVolume);
  soundManager->CurrentBGM = music;

  platform::GameObject* resolutionObject = engine.CreateGameObject("ResolutionManager");
  resolutionObject->AddComponent<ResolutionManager>()->BaseRevision = kReferenceResolutionPx;
}

}  // namespace deepdrill
