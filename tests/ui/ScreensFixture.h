#pragma once
// Small screen trees for the UI tests: the record fixture (engine, in-memory store,
// simulated clock), a canvas, labels and rectangles, a controller whose scene start-up
// never runs (tests fill its record by hand), the services facade with an ad ready, the
// sound manager with music playing, the shipped terms, and taps through real frames.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "game/GameFiles.h"
#include "game/GameRegistration.h"
#include "game/RecordFixture.h"
#include "platform/Application.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/StoreKit.h"
#include "services/ExternalFunctions.h"

namespace deepdrill::test {

class ScreensFixture : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    RegisterGameWithEngine();
    platform::AudioSystem::Start(/*headless=*/true);
    // The shipped terms, in English unless a test switches.
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
  }
  void TearDown() override {
    RecordFixture::TearDown();
    platform::AudioSystem::Stop();
  }

  platform::GameObject* MakeCanvas(std::string name = "Canvas") {
    platform::GameObject* go = Make(std::move(name));
    go->AddComponent<platform::Canvas>();
    return go;
  }
  /// A rectangle of size (canvas units) at pos relative to its parent.
  platform::GameObject* MakeRect(std::string name, platform::GameObject* parent, platform::Vector2 pos = {},
                                 platform::Vector2 size = {100.0f, 100.0f}) {
    platform::GameObject* go = Make(std::move(name), parent);
    go->AddComponent<platform::RectTransform>()->sizeDelta = size;
    go->GetTransform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return go;
  }
  platform::Text* MakeText(std::string name, platform::GameObject* parent, platform::Vector2 pos = {}) {
    return MakeRect(std::move(name), parent, pos, {400.0f, 60.0f})->AddComponent<platform::Text>();
  }

  /// A controller that never runs its scene start-up: the record stays as the test sets it.
  DigGameManager* MakeIdleManager() {
    platform::Engine::BuildScope scope(GetEngine());
    auto* manager = Make("DigGameManager")->AddComponent<DigGameManager>();
    manager->SetEnabled(false);
    return manager;
  }

  /// The services facade after its first frames: an ad loaded and the store ready.
  Zembra::ExternalFunctions* StartServices() {
    Zembra::ExternalFunctions* services = CreateServices();
    RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
    EXPECT_TRUE(platform::RewardedAds::IsReady());
    EXPECT_TRUE(platform::StoreKit::IsInitialized());
    return services;
  }

  /// A sound manager whose music plays (a 20 s loop).
  SoundManager* MakeSoundWithMusic() {
    auto* sound = Make("SoundManager")->AddComponent<SoundManager>();
    std::vector<float> samples(24000 * 20, 0.1f);
    sound->CurrentBGM->SetClip(platform::AudioClip::FromFloat("music", 24000, 1, samples));
    RunFrames(1);
    EXPECT_TRUE(sound->CurrentBGM->isPlaying());
    return sound;
  }

  /// Press and release at the centre of the top-most visible object of that name.
  void TapObject(const std::string& name) {
    platform::GameObject* go = platform::Find(name);
    ASSERT_NE(go, nullptr) << name;
    const platform::Vector2 at = go->GetComponent<platform::RectTransform>()->ScreenRect().Center();
    platform::Input::FeedPointer(true, at);
    RunFrames(1);
    platform::Input::FeedPointer(false, at);
    RunFrames(1);
  }
  static bool Logged(const std::string& name) {
    const std::vector<std::string> names = EventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  /// Closes the ad showing; watched: after its countdown, so it counts as completed.
  void CloseAd(bool watched) {
    if (watched) RunSeconds(platform::RewardedAds::kCountdownSec + 0.1);
    TapObject(platform::RewardedAds::kCloseButtonName);
  }
};

}  // namespace deepdrill::test
