#pragma once
// Shared set-up of the record tests: the fixture engine (which holds the counters of an
// application run, at their start values), a fresh in-memory store as the active one and a
// simulated clock the test moves by hand. What the engine does not hold is put back afterwards.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "game/DigGameManager.h"
#include "game/Setting.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"
#include "platform/services/AnalyticsService.h"
#include "services/ExternalFunctions.h"

namespace deepdrill {

class RecordFixture : public test::EngineFixture {
 protected:
  static constexpr int kYear = 2026;

  void SetUp() override {
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    start_ = platform::DateTime::FromCivil(kYear, 3, 14, 10, 0, 0);
    platform::Clock::UseSimulated(start_, [this] { return elapsedSec_; });
    platform::AnalyticsService::SetDataFolder({});
  }

  void TearDown() override {
    // The engine goes first: objects that save while being destroyed still find the store.
    test::EngineFixture::TearDown();
    platform::KeyValueStore::SetActive(nullptr);
    store_.reset();
  }

  /// Names of the analytics events logged so far, oldest first.
  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const std::string& line : platform::AnalyticsService::RecentEvents()) {
      names.push_back(nlohmann::json::parse(line)["name"].get<std::string>());
    }
    return names;
  }

  /// Moves the device clock to when (the server gap stays as set).
  void SetNow(platform::DateTime when) { elapsedSec_ = when.TotalSecondsSince(start_); }
  static platform::DateTime At(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return platform::DateTime::FromCivil(kYear, month, day, hour, minute, second);
  }

  DigGameManager* CreateManager() {
    return Make("DigGameManager")->AddComponent<DigGameManager>();
  }
  /// A services facade with analytics already started, as after the game's start-up.
  Zembra::ExternalFunctions* CreateServices(bool analyticsStarted = true) {
    auto* services = Make("ExternalFunctions")->AddComponent<Zembra::ExternalFunctions>();
    services->IsAnalyticsInitialized = analyticsStarted;
    return services;
  }

  platform::KeyValueStore& Store() { return *store_; }

 private:
  std::unique_ptr<platform::KeyValueStore> store_;
  platform::DateTime start_;
  double elapsedSec_ = 0.0;
};

}  // namespace deepdrill
