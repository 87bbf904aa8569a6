#pragma once
// One application run in a benchmark's process: store, terms, clock, audio, engine, the
// scenes and the built-in player at the finger, on a record that carries plenty of hit
// points and a few wins in a row, so each run is long, fast and full of blocks. What the
// benchmark adds to each frame's input step (a recorder) runs first, as the program has it.

#include <functional>
#include <memory>
#include <optional>

#include "app/AutoPlayer.h"
#include "game/DigGameManager.h"
#include "game/GameData.h"
#include "game/GameDataStore.h"
#include "game/GameFiles.h"
#include "game/Setting.h"
#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "scenes/GameScenes.h"

namespace bench {

class PlaySession {
 public:
  static constexpr int kWidthPx = 720;
  static constexpr int kHeightPx = 1280;
  /// Game seconds into a run before its frames count as busy: the first rows are behind.
  static constexpr double kBusyAfterSec = 6.0;

  explicit PlaySession(std::function<void()> beforePlayer = {}) : beforePlayer_(std::move(beforePlayer)) {
    using namespace deepdrill;
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    UseGameFonts();

    platform::EngineConfig config;
    config.headless = true;
    config.seed = 1;
    config.screenWidthPx = kWidthPx;
    config.screenHeightPx = kHeightPx;
    engine_ = std::make_unique<platform::Engine>(config);
    LoadGameTerms();
    platform::Localization::SetCurrentLanguage("English");
    platform::Clock::UseSimulated(platform::DateTime::FromCivil(2026, 12, 22, 9, 30, 0),
                                  [] { return platform::Time::RealtimeSinceStartup(); });
    GameData record;
    record.Stage = 6;
    record.SavedHP = 400;
    record.WinCount = 6;
    GameDataStore::Write(*store_, record);
    platform::AudioSystem::Start(/*headless=*/true);
    engine_->SetInputHook([this] {
      if (beforePlayer_) beforePlayer_();
      player_.BeginFrame();
    });
    RegisterGameScenes();
    platform::SceneManager::LoadScene(kBootSceneIndex);
  }
  ~PlaySession() {
    engine_.reset();
    deepdrill::platform::AudioSystem::Stop();
    deepdrill::platform::KeyValueStore::SetActive(nullptr);
  }
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  deepdrill::platform::Engine& GetEngine() { return *engine_; }

  /// A run in play for a while: the shaft below the drill is full.
  bool Busy() {
    const deepdrill::DigGameManager* manager = deepdrill::DigGameManager::Instance();
    if (manager == nullptr || !manager->IsGame || !manager->character) {
      runSinceSec_.reset();
      return false;
    }
    if (!runSinceSec_) runSinceSec_ = deepdrill::platform::Time::TimeSec();
    return deepdrill::platform::Time::TimeSec() - *runSinceSec_ >= kBusyAfterSec;
  }
  /// Steps frames untimed until the play is busy again; false when it never gets there.
  bool StepUntilBusy() {
    for (int frame = 0; frame < 60 * 120; ++frame) {
      if (Busy()) return true;
      engine_->RunFrame();
    }
    return Busy();
  }

 private:
  std::function<void()> beforePlayer_;
  std::unique_ptr<deepdrill::platform::KeyValueStore> store_;
  std::unique_ptr<deepdrill::platform::Engine> engine_;
  deepdrill::AutoPlayer player_;
  std::optional<double> runSinceSec_;
};

}  // namespace bench
