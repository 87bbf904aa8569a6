/*
 * Tests the option switches and the once-a-day star rating gate of Setting against an in-memory
 * store and a simulated clock. The switches share one table, and each switch test runs every row
 * through the same steps. The gate tests move the clock, ask the gate and read back the date it
 * stored, so each query depends on what earlier ones left in the store.
 */
#include "game/Setting.h"

#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordFixture.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

// Ties an option's getter and setter to its store key and to the event expected for each state.
struct Switch {
  const char* name;
  std::string_view key;
  bool (*isOn)();
  void (*set)(bool);
  const char* eventOn;
  const char* eventOff;
};

// A row added here is picked up by all three switch tests.
const Switch kSwitches[] = {
    {"sound", StoredKeys::kSoundState, &Setting::IsSound, &Setting::SetSound, "Option_SoundOn", "Option_SoundOff"},
    {"vibrate", StoredKeys::kVibrateState, &Setting::IsVibrate, &Setting::SetVibrate, "Option_VibrateOn",
     "Option_VibrateOff"},
    {"low HP alert", StoredKeys::kLowHPAlert, &Setting::IsLowHPAlert, &Setting::SetLowHPAlert,
     "Option_LowHPAlertOn", "Option_LowHPAlertOff"},
};

using SettingTest = RecordFixture;

TEST_F(SettingTest, OptionsAreOnWhenAbsentAndWhenTheStoredIntIsAboveZero) {
  struct Stored {
    const char* name;
    void (*write)(platform::KeyValueStore&, std::string_view key);
    bool on;
  };
  // 7 and -1 show that the rule is "above zero" and not "equal to one". The string "0" reads as on
  // because only a stored int can switch an option off.
  const Stored cases[] = {
      {"absent", [](platform::KeyValueStore& s, std::string_view k) { s.DeleteKey(k); }, true},
      {"1", [](platform::KeyValueStore& s, std::string_view k) { s.SetInt(k, 1); }, true},
      {"0", [](platform::KeyValueStore& s, std::string_view k) { s.SetInt(k, 0); }, false},
      {"7", [](platform::KeyValueStore& s, std::string_view k) { s.SetInt(k, 7); }, true},
      {"-1", [](platform::KeyValueStore& s, std::string_view k) { s.SetInt(k, -1); }, false},
      {"a string", [](platform::KeyValueStore& s, std::string_view k) { s.SetString(k, "0"); }, true},
  };
  for (const Switch& option : kSwitches) {
    for (const Stored& stored : cases) {
      stored.write(Store(), option.key);
      EXPECT_EQ(option.isOn(), stored.on) << option.name << " stored " << stored.name;
    }
  }
}

TEST_F(SettingTest, SettersStoreOneOrZeroAndLogTheirEvent) {
  CreateServices();
  for (const Switch& option : kSwitches) {
    // Off comes first: an absent option already reads as on, so a setter that stored nothing would
    // fail at once.
    for (bool on : {false, true}) {
      // Cleared before each call, so the list compared below must hold exactly the one event of
      // this call.
      platform::AnalyticsService::ClearRecentEvents();
      option.set(on);
      // The default of -5 is neither 0 nor 1, so a key that was not written cannot pass for a
      // stored state.
      EXPECT_EQ(Store().GetInt(option.key, -5), on ? 1 : 0) << option.name;
      EXPECT_EQ(option.isOn(), on) << option.name;
      EXPECT_EQ(EventNames(), std::vector<std::string>{on ? option.eventOn : option.eventOff}) << option.name;
    }
  }
}

TEST_F(SettingTest, SettersStoreWithoutAnalytics) {
  // Before analytics has started, and with no facade at all: the option still changes.
  for (bool withServices : {true, false}) {
    if (withServices) CreateServices(/*analyticsStarted=*/false);
    for (const Switch& option : kSwitches) {
      option.set(false);
      EXPECT_EQ(Store().GetInt(option.key, -5), 0) << option.name;
    }
    EXPECT_TRUE(EventNames().empty());
    // Removes the first pass's facade, so the second pass runs with none.
    for (auto* services : platform::FindObjectsOfType<Zembra::ExternalFunctions>()) {
      platform::Destroy(&services->GetGameObject());
    }
  }
}

TEST_F(SettingTest, StarRateGateOpensOncePerCalendarDate) {
  struct Query {
    platform::DateTime now;
    bool open;
    const char* storedAfter;
  };
  // The order matters, as each query meets the date stored by the ones before it. On the 17th the
  // stored 20260320 is later than the current date, so the gate stays closed and the stored date
  // is not moved back.
  const Query queries[] = {
      {At(3, 14, 10), true, "20260314"},          // the first query ever
      {At(3, 14, 10, 1), false, "20260314"},      // again the same day
      {At(3, 14, 23, 59, 59), false, "20260314"},
      {At(3, 15, 0, 0, 0), true, "20260315"},     // the next date, however soon
      {At(3, 15, 12), false, "20260315"},
      {At(3, 20, 8), true, "20260320"},           // days away open it once
      {At(3, 20, 9), false, "20260320"},
      {At(3, 17, 9), false, "20260320"},          // a clock set back keeps it closed
      {At(3, 20, 23), false, "20260320"},
      {At(3, 21, 0, 0, 1), true, "20260321"},
  };
  for (const Query& query : queries) {
    SetNow(query.now);
    const std::string when = query.now.ToString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(Setting::IsValidShowStarRate(), query.open) << when;
    // Read after the gate was asked, because asking is what stores the new date.
    EXPECT_EQ(Store().GetString(StoredKeys::kLastShowStarrate), query.storedAfter) << when;
  }
}

TEST_F(SettingTest, StarRateGateUsesTheServerCorrectedDate) {
  SetNow(At(3, 14, 23, 0));
  EXPECT_TRUE(Setting::IsValidShowStarRate());
  // The device still says the 14th, the server says it is past midnight.
  platform::Clock::SetServerGapSeconds(2 * 3600.0);
  // 23:00 plus the gap of 7200 s is 01:00 on the 15th, a new date, so the gate opens a second
  // time.
  EXPECT_TRUE(Setting::IsValidShowStarRate());
  EXPECT_EQ(Store().GetString(StoredKeys::kLastShowStarrate), "20260315");
}

TEST_F(SettingTest, StarRateDateNotInItsFormatCountsAsAbsentAndIsKept) {
  int kept = 0;
  // In turn: separators, letters, a month of 13, one digit too few, and an empty value, which is
  // replaced without a log line or a kept copy.
  for (const std::string stored : {"2026-03-14", "abcdefgh", "20261399", "2026031", ""}) {
    Store().SetString(StoredKeys::kLastShowStarrate, stored);
    // A new capture for each value, so the counts below cover this value alone.
    platform::LogCapture log;
    EXPECT_TRUE(Setting::IsValidShowStarRate()) << stored;
    EXPECT_EQ(Store().GetString(StoredKeys::kLastShowStarrate), "20260314") << stored;
    if (stored.empty()) {
      EXPECT_EQ(log.Lines().size(), 0u);
      continue;
    }
    // Damaged values are set aside, one after another in the same second, never lost.
    const std::string keptKey = "lastShowStarrate_damaged_" + At(3, 14, 10, 0).ToString("yyyyMMddHHmmss") +
                                (kept == 0 ? std::string() : std::string("_").append(std::to_string(kept + 1)));
    // The clock stands at 10:00:00 throughout, so the kept keys differ only by suffix: the first
    // ends in 20260314100000, the second adds _2 and the fourth _4.
    EXPECT_EQ(Store().GetString(keptKey), stored);
    EXPECT_EQ(log.Count("kept under"), 1) << stored;
    ++kept;
  }
}

TEST_F(SettingTest, StarRateDateStoredAsANumberIsKeptAsOne) {
  // The digits spell today's date, which as a string would keep the gate closed. Stored as an int
  // it does not count as a date.
  Store().SetInt(StoredKeys::kLastShowStarrate, 20260314);
  platform::LogCapture log;
  EXPECT_TRUE(Setting::IsValidShowStarRate()) << "a value that is not a date counts as absent";
  EXPECT_EQ(Store().GetString(StoredKeys::kLastShowStarrate), "20260314");
  const std::string keptKey = "lastShowStarrate_damaged_" + At(3, 14, 10, 0).ToString("yyyyMMddHHmmss");
  // The kept copy has the kind of the original value and is not turned into text.
  EXPECT_EQ(Store().KindOf(keptKey), platform::KeyValueStore::ValueKind::Int);
  EXPECT_EQ(Store().GetInt(keptKey), 20260314);
  EXPECT_EQ(log.Count("kept under"), 1);
}

}  // namespace
}  // namespace deepdrill
