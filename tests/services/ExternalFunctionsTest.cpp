/*
 * Checks how the LogEvent overloads turn their arguments into analytics events, and when they log
 * nothing. The fixture puts the component under test on a fresh engine, AllForms pairs calls with
 * the events they must yield, and LoggedEvents reads back what the analytics service recorded. The
 * same table is run once with analytics started and once without. A new component starts with
 * IsAnalyticsInitialized unset, so a test that expects events must set it first.
 */
#include "services/ExternalFunctions.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/services/AnalyticsService.h"

namespace Zembra {
namespace {

namespace platform = deepdrill::platform;
using Json = nlohmann::ordered_json;

// Each logged event as {"name": ..., "parameters": {...}}, the time left out.
std::vector<Json> LoggedEvents() {
  std::vector<Json> events;
  for (const std::string& line : platform::AnalyticsService::RecentEvents()) {
    const Json event = Json::parse(line);
    // This JSON type keeps keys in insertion order and compares them in that order. Name must
    // therefore come before parameters here just as in Event, and a form must list its parameters
    // in the order they are logged.
    events.push_back(Json{{"name", event["name"]}, {"parameters", event["parameters"]}});
  }
  return events;
}

// The default is an empty object rather than a null value, because an event without parameters is
// expected to be logged with {} and the two would not compare equal.
Json Event(const char* name, Json parameters = Json::object()) {
  return Json{{"name", name}, {"parameters", std::move(parameters)}};
}

class ExternalFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AnalyticsService::SetDataFolder({});
    engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{});
    platform::Clock::UseSimulated(platform::DateTime::FromCivil(2026, 3, 14, 10), {});
    services_ = engine_->CreateGameObject("ExternalFunctions")->AddComponent<ExternalFunctions>();
  }
  void TearDown() override { engine_.reset(); }

  std::unique_ptr<platform::Engine> engine_;
  // Borrowed from the engine, so it dangles once the object is destroyed or engine_ is reset.
  ExternalFunctions* services_ = nullptr;
};

struct Form {
  const char* name;
  std::function<void(ExternalFunctions&)> log;
  std::vector<Json> events;
};

std::vector<Form> AllForms() {
  // The arrays are static so that the lambdas below can use them without a capture and still find
  // them after this function has returned.
  static const std::array<std::string, 2> kNameArray = {"Skin_Enter", "Option_Enter"};
  static const std::array<int, 3> kKeyArray = {3, -1, 0};
  // The fractions in this table, such as 1.5 and 0.25, are exact in binary. A float widened to
  // double therefore equals the expected double with no tolerance.
  static const AnalyticsParam::Parameter kParameters[] = {{"hp", 20}, {"speed", 1.5f}};
  return {
      {"name", [](ExternalFunctions& f) { f.LogEvent("GameStart"); }, {Event("GameStart")}},
      {"AnalyticsParam",
       [](ExternalFunctions& f) { f.LogEvent(AnalyticsParam("Mission_Start_3", {{"time", 30}, {"ratio", 0.25f}})); },
       {Event("Mission_Start_3", {{"time", 30}, {"ratio", 0.25}})}},
      {"named AnalyticsParamInt",
       [](ExternalFunctions& f) {
         AnalyticsParamInt data("level", 4);
         // The constructor takes only the parameter's key and value. The event name is set
         // separately, and without it nothing is logged.
         data._name = "StageClear";
         f.LogEvent(data);
       },
       {Event("StageClear", {{"level", 4}})}},
      {"named AnalyticsParamFloat",
       [](ExternalFunctions& f) {
         AnalyticsParamFloat data("rate", 0.5f);
         data._name = "Rate";
         f.LogEvent(data);
       },
       {Event("Rate", {{"rate", 0.5}})}},
      {"name and parameters", [](ExternalFunctions& f) { f.LogEvent("GameFail", kParameters); },
       {Event("GameFail", {{"hp", 20}, {"speed", 1.5}})}},
      {"float parameter", [](ExternalFunctions& f) { f.LogEvent("Speed", "value", 2.75f); },
       {Event("Speed", {{"value", 2.75}})}},
      {"int parameter", [](ExternalFunctions& f) { f.LogEvent("Coins", "value", 12); },
       {Event("Coins", {{"value", 12}})}},
      {"array of names", [](ExternalFunctions& f) { f.LogEvent(std::span<const std::string>(kNameArray)); },
       {Event("Skin_Enter"), Event("Option_Enter")}},
      {"list of names",
       [](ExternalFunctions& f) { f.LogEvent(std::vector<std::string>{"GameSuccess", "StageClear5", "ContinousSuccess2"}); },
       {Event("GameSuccess"), Event("StageClear5"), Event("ContinousSuccess2")}},
      {"int key", [](ExternalFunctions& f) { f.LogEvent(7); }, {Event("7")}},
      {"array of keys", [](ExternalFunctions& f) { f.LogEvent(std::span<const int>(kKeyArray)); },
       {Event("3"), Event("-1"), Event("0")}},
      {"list of keys", [](ExternalFunctions& f) { f.LogEvent(std::vector<int>{10, 20}); }, {Event("10"), Event("20")}},
  };
}

TEST_F(ExternalFunctionsTest, EveryFormLogsItsEventsInOrderOnceAnalyticsHasStarted) {
  services_->IsAnalyticsInitialized = true;
  for (const Form& form : AllForms()) {
    // Clearing before each form keeps one form's events out of the next comparison.
    platform::AnalyticsService::ClearRecentEvents();
    form.log(*services_);
    EXPECT_EQ(LoggedEvents(), form.events) << form.name;
  }
}

TEST_F(ExternalFunctionsTest, EventsBeforeAnalyticsHasStartedAreLost) {
  for (const Form& form : AllForms()) form.log(*services_);
  EXPECT_TRUE(LoggedEvents().empty());
  // Nothing was queued either: starting analytics brings none of them back.
  services_->IsAnalyticsInitialized = true;
  services_->LogEvent("After");
  EXPECT_EQ(LoggedEvents(), std::vector<Json>{Event("After")});
}

TEST_F(ExternalFunctionsTest, EmptyListsAndUnnamedEventsLogNothing) {
  services_->IsAnalyticsInitialized = true;
  services_->LogEvent(std::vector<std::string>{});
  services_->LogEvent(std::vector<int>{});
  services_->LogEvent(std::span<const std::string>{});
  services_->LogEvent(AnalyticsParamInt("level", 1));
  services_->LogEvent(AnalyticsParamFloat("rate", 1.0f));
  // An unnamed entry is skipped without ending the list, so the entry after it is still logged.
  services_->LogEvent(std::vector<std::string>{"", "Named"});
  EXPECT_EQ(LoggedEvents(), std::vector<Json>{Event("Named")});
}

TEST_F(ExternalFunctionsTest, DebugLogWritesOnlyWhenShowLogIsSet) {
  platform::LogCapture capture;
  services_->DebugLog("hidden");
  services_->_showLog = true;
  services_->DebugLog("shown");
  // The whole captured output is compared, so any other line logged while the capture lives would
  // fail the test too.
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{"shown"});
}

TEST_F(ExternalFunctionsTest, InstanceFindsTheFacadeAgainAfterItIsReplaced) {
  EXPECT_EQ(ExternalFunctions::Instance(), services_);
  platform::Destroy(&services_->GetGameObject());
  // The lookup must give null straight after Destroy, with no frame run in between.
  EXPECT_EQ(ExternalFunctions::Instance(), nullptr);
  auto* next = engine_->CreateGameObject("ExternalFunctions")->AddComponent<ExternalFunctions>();
  EXPECT_EQ(ExternalFunctions::Instance(), next);
  // TearDown resets the same pointer again, which does nothing on an empty unique_ptr.
  engine_.reset();
  EXPECT_EQ(ExternalFunctions::Instance(), nullptr);
}

}  // namespace
}  // namespace Zembra
