#include "scenes/GameScenes.h"

#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "boot/DontDestroyOnLoadObject.h"
#include "game/DigGameManager.h"
#include "game/GameRegistration.h"
#include "game/SceneIndices.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "playfield/CameraManager.h"
#include "playfield/Character.h"
#include "scenes/GameUi.h"
#include "scenes/WorldScene.h"
#include "screen/ResolutionManager.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

using platform::Engine;

// Every screen of the game is laid out for this portrait resolution.
constexpr platform::Vector2 kReferenceResolutionPx{720.0f, 1280.0f};

}  // namespace

void RegisterGameScenes() {
  RegisterGameWithEngine();
  platform::SceneManager::Register(kBootSceneIndex, BuildBootScene);
  platform::SceneManager::Register(kGameSceneIndex, BuildGameScene);
}

void BuildGameScene() {
  Engine& engine = Engine::Current();

  // First: the world is laid out by the screen's ratios, which the drill, the blocks and
  // the background read while they are made.
  platform::GameObject* resolutionObject = engine.CreateGameObject("ResolutionManager");
  auto* resolution = resolutionObject->AddComponent<ResolutionManager>();
  resolution->BaseRevision = kReferenceResolutionPx;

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

  platform::GameObject* managerObject = engine.CreateGameObject("DigGameManager");
  auto* manager = managerObject->AddComponent<DigGameManager>();
  resolution->pauseHeld = [] {
    const DigGameManager* game = DigGameManager::Instance();
    return game != nullptr && game->IsPauseHeld();
  };

  UIManager* ui = BuildGameUi();
  const WorldParts world = BuildWorld();

  manager->camManager = world.camManager;
  manager->colorManager = world.colorManager;
  manager->spawner = world.spawner;
  manager->character = world.character;
  manager->Text_StartHP = world.startHPText;
  manager->Go_InfinityHPIcon = world.infinityHPIcon;
  if (ui != nullptr) ui->Particle_Firecracker = world.firecracker;
}

}  // namespace deepdrill
