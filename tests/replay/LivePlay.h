#pragma once
// An application run played headless as the program plays it, recorded: a store in memory
// with the given record, the authored terms, a simulated clock, an online service in
// memory, the boot scene and then the game scene, and the built-in player at the finger.
// The recorder takes each frame first, as the program's frame loop has it. When the play is
// over the engine is gone, so the replays it left can be verified in the same process.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "game/DigGameManager.h"
#include "game/GameData.h"
#include "game/GameDataStore.h"
#include "game/GameFiles.h"
#include "game/Setting.h"
#include "platform/Application.h"
#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/RenderSystem.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/BackendClient.h"
#include "platform/services/EmbeddedBackend.h"
#include "playfield/Character.h"
#include "replay/Replay.h"
#include "replay/RunRecorder.h"
#include "scenes/GameScenes.h"

namespace deepdrill::test {

/// A record of the ladder: stage stages cleared, all of them in a row, hp hit points and
/// score carried (the best score no lower).
inline GameData LadderRecord(int stage, int hp, int score) {
  GameData record;
  record.Stage = stage;
  record.WinCount = stage;
  record.SavedHP = hp;
  record.SavedScore = score;
  record.BestScore = score;
  return record;
}

struct LivePlayOptions {
  std::uint64_t seed = 1;
  GameData record;
  int widthPx = 720;
  int heightPx = 1280;
  std::string language = "English";
  bool online = true;
  /// Frames the start screen stands before the player may touch it (each scene anew).
  int idleFrames = 0;
  /// Frames to play at most.
  int frames = 60 * 60 * 5;
  /// Stop once this many runs are recorded.
  int runs = 1;
  /// How the built-in player steers.
  AutoPlayer::Steering steering = AutoPlayer::Steering::Drag;
  /// Every frame drawn by the software renderer, as a window draws them.
  bool draw = false;
  /// Called first in every frame's input step, after the recorder (a test's own finger);
  /// true keeps the built-in player's hands off the frame.
  std::function<bool(std::int64_t frame)> beforePlayer;
};

struct LivePlayResult {
  std::vector<Replay> replays;  // each as read back from its file's bytes
  std::vector<bool> ladder;
  AutoPlayer::Stats played;
};

/// Plays as options say and returns what was recorded; the process's globals are as before.
inline LivePlayResult PlayLive(const LivePlayOptions& options) {
  LivePlayResult result;
  auto store = platform::KeyValueStore::OpenInMemory();
  platform::KeyValueStore::SetActive(store.get());
  GameDataStore::Write(*store, options.record);
  UseGameFonts();
  platform::AnalyticsService::SetDataFolder({});
  auto backend = std::make_shared<platform::EmbeddedBackend>(platform::EmbeddedBackend::Options{});
  platform::BackendClient::SetDefault(backend);
  platform::AudioSystem::Start(/*headless=*/true);
  std::unique_ptr<platform::SoftwareRenderer> renderer;
  {
    platform::EngineConfig config;
    config.headless = true;
    config.seed = options.seed;
    config.screenWidthPx = options.widthPx;
    config.screenHeightPx = options.heightPx;
    // The renderer outlives the engine, as the program's does.
    if (options.draw) {
      renderer = std::make_unique<platform::SoftwareRenderer>(options.widthPx, options.heightPx);
      platform::Renderer::SetCurrent(renderer.get());
    }
    platform::Engine engine(config);
    if (renderer) {
      engine.SetDrawEveryFrame(true);
      engine.SetRenderHook([&renderer] { platform::RenderSystem::DrawFrame(*renderer); });
    }
    platform::Clock::UseSimulated(platform::DateTime::FromCivil(2026, 12, 22, 9, 30, 0),
                                  [] { return platform::Time::RealtimeSinceStartup(); });
    platform::Application::SetInternetReachable(options.online);
    LoadGameTerms();
    platform::Localization::SetCurrentLanguage(options.language);
    RunRecorder recorder([&result](const Replay& replay, bool ladder) {
      ReplayError error;
      std::optional<Replay> read = Replay::Decode(replay.Encode(), &error);
      if (!read) ADD_FAILURE() << "a recorded run does not read back from its file: " << error.message;
      if (read) {
        result.replays.push_back(std::move(*read));
        result.ladder.push_back(ladder);
      }
    });
    AutoPlayer player(options.steering);
    std::int64_t frame = 0;
    int idleLeft = options.idleFrames;
    const DigGameManager* idleScene = nullptr;
    engine.SetInputHook([&] {
      recorder.BeforeFrame();
      if (options.beforePlayer && options.beforePlayer(frame)) return;
      // The start screen of each scene stands untouched for a while first.
      const DigGameManager* scene = DigGameManager::Instance();
      if (scene != idleScene) {
        idleScene = scene;
        idleLeft = options.idleFrames;
      }
      if (scene != nullptr && !scene->IsGame && idleLeft > 0 && !scene->character->WaitToStartAnim &&
          scene->character->HP < 1) {
        --idleLeft;
        return;
      }
      player.BeginFrame();
    });
    RegisterGameScenes();
    platform::SceneManager::LoadScene(kBootSceneIndex);
    for (; frame < options.frames && static_cast<int>(result.replays.size()) < options.runs; ++frame) {
      engine.RunFrame();
      backend->WaitIdle();
    }
    recorder.Finish();
    result.played = player.GetStats();
  }
  platform::Renderer::SetCurrent(nullptr);
  backend->WaitIdle();
  platform::AudioSystem::Stop();
  platform::BackendClient::SetDefault(nullptr);
  platform::KeyValueStore::SetActive(nullptr);
  return result;
}

}  // namespace deepdrill::test
