#pragma once
// A fresh headless engine per test, seeded, driven frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Engine.h"

namespace deepdrill::test {

/// The seed every fixture engine starts from, so draws replay from run to run.
inline constexpr std::uint64_t kFixtureSeed = 12345;

/// Base of engine-driven tests: a headless 720x1280 Engine made before the test body and
/// shut down in TearDown, while the derived fixture's members (logs the components write
/// to) still exist. A derived TearDown must call EngineFixture::TearDown().
class EngineFixture : public ::testing::Test {
 protected:
  static platform::EngineConfig FixtureConfig() {
    platform::EngineConfig config;
    config.headless = true;
    config.seed = kFixtureSeed;
    return config;
  }

  EngineFixture() : engine_(std::make_unique<platform::Engine>(FixtureConfig())) {}
  void TearDown() override { engine_.reset(); }

  platform::Engine& GetEngine() { return *engine_; }
  /// A fresh engine in place of the current one (the current one shut down first), for a
  /// test that compares two runs from the same start.
  void RestartEngine() {
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>(FixtureConfig());
  }
  /// Runs n headless frames of 1/60 s.
  void RunFrames(int n) { engine_->RunFrames(n); }
  /// Runs whole 1/60 s frames until seconds have passed.
  void RunSeconds(double seconds) { engine_->RunSeconds(seconds); }
  /// A new active root object (or a child of parent).
  platform::GameObject* Make(std::string name, platform::GameObject* parent = nullptr) {
    return engine_->CreateGameObject(std::move(name), parent != nullptr ? &parent->GetTransform() : nullptr);
  }

 private:
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace deepdrill::test
