#pragma once
// Engine tests of the online ranking: a fresh data folder (device identifier, backend file),
// a store in memory, a simulated device clock that stands still until a test lets it run
// with game time, and the embedded backend as the game's client. Worker-thread answers are
// awaited with WaitIdle between frames, so every run takes the same frames.

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "game/DigGameManager.h"
#include "online/BackendManager.h"
#include "online/UserRank.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/SecureRandom.h"

namespace deepdrill::test {

class OnlineFixture : public EngineFixture {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("deepdrill-online-" + platform::SecureRandom::Hex(6));
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    platform::DeviceIdentifier::SetDataFolder(folder_);
    SetDeviceClock(platform::DateTime::FromCivil(2026, 12, 22, 12, 0, 0));
    UseBackend(Options());
  }
  void TearDown() override {
    if (backend_) backend_->WaitIdle();
    EngineFixture::TearDown();
    platform::BackendClient::SetDefault(nullptr);
    backend_.reset();
    platform::KeyValueStore::SetActive(nullptr);
    platform::DeviceIdentifier::SetDataFolder({});
    std::filesystem::remove_all(folder_);
  }

  platform::EmbeddedBackend::Options Options(double serverOffsetSec = 0.0) const {
    platform::EmbeddedBackend::Options options;
    options.file = folder_ / platform::EmbeddedBackend::kFileName;
    options.serverOffsetSec = serverOffsetSec;
    options.passwordCost = platform::PasswordHash::Minimum();
    return options;
  }
  /// A new embedded backend on options becomes the game's client.
  void UseBackend(platform::EmbeddedBackend::Options options) {
    if (backend_) backend_->WaitIdle();
    backend_ = std::make_shared<platform::EmbeddedBackend>(std::move(options));
    platform::BackendClient::SetDefault(backend_);
  }

  /// The device clock reads start and stands still.
  void SetDeviceClock(platform::DateTime start) {
    running_ = false;
    platform::Clock::UseSimulated(start, [this] {
      return running_ ? platform::Time::RealtimeSinceStartup() - runningFromSec_ : 0.0;
    });
  }
  /// From now on the device clock advances with the engine's time.
  void RunDeviceClock() {
    runningFromSec_ = platform::Time::RealtimeSinceStartup();
    running_ = true;
  }

  /// Frames with the worker's answers in between: each frame sees every answer asked for
  /// before it.
  void Settle(int frames = 12) {
    for (int i = 0; i < frames; ++i) {
      backend_->WaitIdle();
      RunFrames(1);
    }
    backend_->WaitIdle();
  }
  /// A started manager on a root object, with its sign-in settled.
  BackendManager* StartManager(const std::string& name = "BackendManager") {
    BackendManager* manager = Make(name)->AddComponent<BackendManager>();
    manager->loggedIn = &DigGameManager::TellLoggedIn;
    Settle();
    return manager;
  }

  std::string Stored(std::string_view key) const { return store_->GetString(key); }

  /// No log line holds the device identifier or anything shaped like a session token.
  void ExpectNoSecretsLogged() const {
    const std::string id = platform::DeviceIdentifier::Get();
    const std::regex longHex("[0-9a-fA-F]{64,}");
    for (const std::string& line : log_.Lines()) {
      EXPECT_EQ(line.find(id), std::string::npos) << line;
      EXPECT_FALSE(std::regex_search(line, longHex)) << line;
    }
  }

  platform::LogCapture log_;
  std::filesystem::path folder_;
  std::unique_ptr<platform::KeyValueStore> store_;
  std::shared_ptr<platform::EmbeddedBackend> backend_;
  bool running_ = false;
  double runningFromSec_ = 0.0;
};

}  // namespace deepdrill::test
