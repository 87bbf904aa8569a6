#pragma once
// Whole plays through the real scenes: the record fixture (in-memory store, simulated
// clock), the authored terms in English, a device that is online with a rewarded video
// loading as the services start, an online service to sign in to, the boot scene with its
// splash and then the game scene, and the built-in player or taps of the test as the finger.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "app/AutoPlayer.h"
#include "app/ScriptRunner.h"
#include "audio/SoundManager.h"
#include "boot/SplashScene.h"
#include "game/DigGameManager.h"
#include "game/GameDataStore.h"
#include "game/GameFiles.h"
#include "game/RecordFixture.h"
#include "platform/Application.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsKit.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/BackendClient.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/services/EmbeddedBackend.h"
#include "playfield/Character.h"
#include "scenes/GameScenes.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_Message.h"
#include "ui/ResultUI.h"
#include "ui/UIManager.h"

namespace deepdrill::test {

class FlowFixture : public RecordFixture {
 protected:
  /// Game seconds the boot scene takes before the game scene's start screen can be used.
  static constexpr double kBootSec = 4.0;
  /// Upper bound on the game seconds any one step of a flow may take.
  static constexpr double kStepLimitSec = 240.0;

  void SetUp() override {
    RecordFixture::SetUp();
    folder_ = TestTempPath("deepdrill-flow-");
    std::filesystem::remove_all(folder_);
    platform::DeviceIdentifier::SetDataFolder(folder_);
    UseBackend(0.0);
    platform::AudioSystem::Start(/*headless=*/true);
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    InstallInputHook();
  }
  void TearDown() override {
    player_.reset();
    if (backend_) backend_->WaitIdle();
    RecordFixture::TearDown();
    platform::BackendClient::SetDefault(nullptr);
    backend_.reset();
    platform::DeviceIdentifier::SetDataFolder({});
    platform::AudioSystem::Stop();
    std::filesystem::remove_all(folder_);
  }

  /// The application is closed and started again on the same device: a fresh engine, the
  /// values of an application run fresh, the store and the online service's file as they
  /// were. Boot then starts it.
  void Relaunch() {
    player_.reset();
    if (backend_) backend_->WaitIdle();
    RestartEngine();
    UseBackend(serverOffsetSec_);
    InstallInputHook();
  }

  /// The online service the game signs in to, its clock serverOffsetSec ahead of the device's.
  void UseBackend(double serverOffsetSec) {
    serverOffsetSec_ = serverOffsetSec;
    if (backend_) backend_->WaitIdle();
    platform::EmbeddedBackend::Options options;
    options.file = folder_ / platform::EmbeddedBackend::kFileName;
    options.serverOffsetSec = serverOffsetSec;
    // The cheapest password hashing: the sign-in is part of every flow, its strength is not.
    options.passwordCost = platform::PasswordHash::Minimum();
    backend_ = std::make_shared<platform::EmbeddedBackend>(std::move(options));
    platform::BackendClient::SetDefault(backend_);
  }
  /// The online service UseBackend made.
  const std::shared_ptr<platform::EmbeddedBackend>& Backend() const { return backend_; }

  /// Stores data as the record the game finds at its start.
  void StoreRecord(const GameData& data) { GameDataStore::Write(Store(), data); }
  GameData StoredRecord() { return GameDataStore::Read(Store(), platform::Clock::CorrectedNow()).value(); }

  /// Boots the application: splash, then the game scene's start screen. duringSplash runs
  /// once the boot scene stands, before the game scene exists.
  void Boot(const std::function<void()>& duringSplash = {}) {
    RegisterGameScenes();
    platform::SceneManager::LoadScene(kBootSceneIndex);
    // The boot scene's objects have started after its second frame.
    RunFrames(2);
    // The analytics check answers on a thread of its own: a run's first events are logged
    // only once it has, so a loaded machine would drop "GameStart" from one run and not the
    // next. Waiting for it here makes every play see the same events.
    platform::AnalyticsKit::WaitForChecks();
    if (duringSplash) duringSplash();
    ASSERT_TRUE(RunUntil([] { return Manager() != nullptr && ScriptRunner::TapPoint("GameStart"); }, kBootSec + 2.0))
        << "the start screen never came";
    ASSERT_TRUE(RunUntil(Uncovered, 5.0)) << "the start screen stayed covered";
  }
  /// No splash and no fade lies over the screen, so a tap reaches what it aims at.
  static bool Uncovered() {
    if (platform::FindObjectOfType<SplashScene>() != nullptr) return false;
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && !(ui->black && ui->black->GetGameObject().ActiveInHierarchy());
  }
  /// Waits for a reload of the game scene to finish: a new controller, its picture clear.
  bool WaitForNewScene(const DigGameManager* old, double limitSec = 10.0) {
    platform::Ref<DigGameManager> before(const_cast<DigGameManager*>(old));
    if (!RunUntil([&] { return Manager() != nullptr && !before; }, limitSec)) return false;
    // The new scene starts with its next frame, fading in from black.
    RunFrames(1);
    return RunUntil(Uncovered, 2.0);
  }

  /// The result screen of a run that has ended stands.
  static bool ResultShown() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy() && !Manager()->IsGame;
  }

  /// The built-in player takes the finger from the next frame on.
  void StartPlayer() { player_.emplace(); }
  const AutoPlayer::Stats& Played() const { return player_->GetStats(); }

  static DigGameManager* Manager() { return DigGameManager::Instance(); }
  static Character* Drill() {
    DigGameManager* manager = Manager();
    return manager != nullptr ? manager->character.Get() : nullptr;
  }

  /// Frames until done() holds, at most limitSec of game time; true when it held.
  bool RunUntil(const std::function<bool()>& done, double limitSec = kStepLimitSec) {
    const int frames = static_cast<int>(limitSec * 60.0);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }

  /// Press and release on the top-most visible object of that name; false when none shows.
  bool Tap(const std::string& name) {
    const std::optional<platform::Vector2> at = ScriptRunner::TapPoint(name);
    if (!at) return false;
    platform::Input::FeedPointer(true, *at);
    RunFrames(1);
    platform::Input::FeedPointer(false, *at);
    RunFrames(1);
    return true;
  }
  /// Taps name as soon as it shows (within limitSec); false when it never did.
  bool TapWhenShown(const std::string& name, double limitSec = 10.0) {
    return RunUntil([&] { return ScriptRunner::TapPoint(name).has_value(); }, limitSec) && Tap(name);
  }
  /// Where a press lands on target itself (or on a graphic inside it): the centre of its
  /// rectangle, when that is on the screen and neither a mask nor anything drawn above takes it.
  static std::optional<platform::Vector2> TapPointOf(const platform::GameObject* target) {
    if (target == nullptr || !target->IsAlive() || !target->ActiveInHierarchy()) return std::nullopt;
    const auto* rect = target->GetComponent<platform::RectTransform>();
    if (rect == nullptr) return std::nullopt;
    const platform::Vector2 centre = rect->ScreenRect().Center();
    const platform::GameObject* hit = platform::EventSystem::TopmostAt(centre);
    if (hit == nullptr) return std::nullopt;
    if (hit != target && !hit->GetTransform().IsChildOf(target->GetTransform())) return std::nullopt;
    return centre;
  }
  /// Press and release on target as a finger would; false when the press would miss it.
  bool TapObject(const platform::GameObject* target) {
    const std::optional<platform::Vector2> at = TapPointOf(target);
    if (!at) return false;
    platform::Input::FeedPointer(true, *at);
    RunFrames(1);
    platform::Input::FeedPointer(false, *at);
    RunFrames(1);
    return true;
  }
  /// A finger put down at from, moved to to over frames frames, held still there for
  /// holdFrames (a slow drag ends without a fling) and lifted.
  void Drag(platform::Vector2 from, platform::Vector2 to, int frames, int holdFrames = 0) {
    platform::Input::FeedPointer(true, from);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      platform::Input::FeedPointer(true, from + (to - from) * t);
      RunFrames(1);
    }
    for (int i = 0; i < holdFrames; ++i) {
      platform::Input::FeedPointer(true, to);
      RunFrames(1);
    }
    platform::Input::FeedPointer(false, to);
    RunFrames(1);
  }
  /// True when object exists and is active with all its parents.
  static bool Shown(const platform::GameObject* object) { return object != nullptr && object->ActiveInHierarchy(); }

  /// One press of the back key, and frames enough for a fixed step to see it.
  void PressBack() {
    platform::Input::FeedBackKey();
    RunFrames(2);
  }
  /// Frames until the back key has rested since its last accepted press or push, so the
  /// manager would take the next press.
  void WaitBackKeyRest() {
    if (BackButtonManager* back = BackButtonManager::Instance()) {
      RunUntil([back] { return platform::Time::RealtimeSinceStartup() >= back->time + back->delay + 0.05; }, 2.0);
    }
  }
  /// One press of the back key once the key has rested.
  void PressBackAfterRest() {
    WaitBackKeyRest();
    PressBack();
  }

  /// Titles of the open message popups, oldest first.
  static std::vector<std::string> MessageTitles() {
    std::vector<std::string> titles;
    for (Popup_Message* popup : platform::FindObjectsOfType<Popup_Message>()) {
      titles.push_back(popup->Text_Title ? popup->Text_Title->text : std::string());
    }
    return titles;
  }

  static int Logged(const std::string& name) {
    const std::vector<std::string> names = EventNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  /// Effects sounding in a loop (the drilling).
  static int LoopsSounding() {
    int loops = 0;
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr) return 0;
    for (const auto& voice : sound->audioSources) {
      if (voice && voice->Loop() && voice->isPlaying()) ++loops;
    }
    return loops;
  }
  /// After a way out of a run, in the new scene: nothing of that run sounds on, and the
  /// next run (started by startRun, else the start screen's play button) digs to exactly
  /// one loop.
  void ExpectNoLoopThenOneInTheNextRun(const std::function<void()>& startRun = {}) {
    EXPECT_EQ(LoopsSounding(), 0) << "a loop of the run sounds on after it";
    if (startRun) {
      startRun();
    } else {
      ASSERT_TRUE(Tap("GameStart"));
    }
    ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
    EXPECT_EQ(LoopsSounding(), 1) << "the next run's drilling";
  }

  std::optional<AutoPlayer> player_;
  /// Runs first in every frame's input step, where the program reads its window's events.
  std::function<void()> windowEvents_;

 private:
  void InstallInputHook() {
    GetEngine().SetInputHook([this] {
      if (windowEvents_) windowEvents_();
      // As the program does headless: what the online service was asked in the last frame
      // is answered before the next, so a run replays the same way.
      if (backend_) backend_->WaitIdle();
      if (player_) player_->BeginFrame();
    });
  }

  std::filesystem::path folder_;
  std::shared_ptr<platform::EmbeddedBackend> backend_;
  double serverOffsetSec_ = 0.0;
};

}  // namespace deepdrill::test
