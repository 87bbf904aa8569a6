#pragma once
// Test helper: a headless engine on a screen of a chosen size, for cases that differ in the
// screen they run on. The log is switched back on when it goes, since the resolution
// manager switches it off for the rest of a run.

#include <cstdint>
#include <memory>

#include "EngineFixture.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "screen/ResolutionManager.h"

namespace deepdrill::test {

class ScreenEngine {
 public:
  ScreenEngine(int widthPx, int heightPx, double targetFrameRate = 60.0) {
    platform::EngineConfig config;
    config.headless = true;
    config.seed = kFixtureSeed;
    config.screenWidthPx = widthPx;
    config.screenHeightPx = heightPx;
    config.targetFrameRate = targetFrameRate;
    engine_ = std::make_unique<platform::Engine>(config);
  }
  ScreenEngine(const ScreenEngine&) = delete;
  ScreenEngine& operator=(const ScreenEngine&) = delete;
  ~ScreenEngine() { engine_.reset(); }

  platform::Engine& Get() { return *engine_; }
  void RunFrames(int n) { engine_->RunFrames(n); }
  platform::GameObject* Make(const char* name, platform::GameObject* parent = nullptr) {
    return engine_->CreateGameObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
  }
  /// A manager with the game's reference resolution, 720 x 1280.
  ResolutionManager* MakeManager() {
    auto* manager = Make("ResolutionManager")->AddComponent<ResolutionManager>();
    manager->BaseRevision = {720.0f, 1280.0f};
    return manager;
  }

 private:
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace deepdrill::test
