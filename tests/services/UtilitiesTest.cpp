/*
 * Pins down the results of the Utilities helpers, mostly through tables of inputs and expected
 * values whose failure messages name the case. Helpers that work on their arguments alone run as
 * plain tests. Those that touch the random generator, language, device state, vibration record or
 * web view run on an engine fixture. The shuffle tests go further and check properties over many
 * seeds, and the OpenURL tests swap in a launcher that only records addresses.
 */
#include "services/Utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "game/GameFiles.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/services/UrlLauncher.h"
#include "platform/Random.h"
#include "services/Vibration.h"

namespace Zembra {
namespace {

using deepdrill::platform::Application;
using deepdrill::platform::Localization;
using deepdrill::platform::Random;

// The game-wide generator and the terms are the running engine's.
class UtilitiesRunTest : public deepdrill::test::EngineFixture {};

// The form changes at 86400 seconds. Just below it, 86399 still reads 23:59:59, and 3725 splits
// into 1 hour, 2 minutes and 5 seconds. From there on the total hours are shown without being
// split into days, so 90000 / 3600 gives 25.
TEST_F(UtilitiesRunTest, ConvertToTimeShowsClockBelowADayAndHoursFromADayOn) {
  struct Case {
    int seconds;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {0, "00:00:00", "00:00:00"},       {59, "00:00:59", "00:00:59"},     {60, "00:01:00", "00:01:00"},
      {3725, "01:02:05", "01:02:05"},    {86399, "23:59:59", "23:59:59"},  {86400, "24Hours", "24시간"},
      {90000, "25Hours", "25시간"},      {360000, "100Hours", "100시간"},
  };
  // The word after the hours differs by language, so the terms are loaded before a language is
  // chosen.
  ASSERT_TRUE(deepdrill::LoadGameTerms());
  for (const Case& c : cases) {
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(Utilities::ConvertToTime(c.seconds), c.english) << c.seconds;
    ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
    EXPECT_EQ(Utilities::ConvertToTime(c.seconds), c.korean) << c.seconds;
  }
}

TEST(UtilitiesTest, CheckingSpecialTextFindsEachForbiddenCharacter) {
  const std::string forbidden = "~!@#$%^&*()=+|\\/:;?\"<>'";
  // Guards the escapes in the literal above: the backslash and the double quote each count as one
  // character, which makes 23.
  ASSERT_EQ(forbidden.size(), 23u);
  for (char c : forbidden) {
    EXPECT_TRUE(Utilities::CheckingSpecialText(std::string("dig") + c + "ger")) << c;
  }
  // Hyphen, underscore, brackets, braces, dot, comma and space are all accepted. In UTF-8 the
  // bytes of Korean and Japanese letters are 0x80 or above, so they cannot be mistaken for a
  // forbidden ASCII character.
  for (const char* allowed : {"", "Player123", "드릴왕", "dig-dug_01", "[Team]{A}", "Mr. Drill, Jr.",
                              "space name", "ドリル"}) {
    EXPECT_FALSE(Utilities::CheckingSpecialText(allowed)) << allowed;
  }
}

TEST(UtilitiesTest, ShuffleListLeavesShortListsAndIsAPermutation) {
  std::vector<int> empty;
  EXPECT_TRUE(Utilities::ShuffleList(empty, 3).empty());
  std::vector<int> one = {42};
  EXPECT_EQ(Utilities::ShuffleList(one, 3), std::vector<int>{42});

  std::set<std::vector<int>> twoOrders;
  // Two entries have only two orders, and 64 seeds must produce both, so a shuffle that always
  // swaps or never swaps fails.
  for (int seed = 0; seed < 64; ++seed) {
    std::vector<int> two = {1, 2};
    twoOrders.insert(Utilities::ShuffleList(two, seed));
  }
  EXPECT_EQ(twoOrders, (std::set<std::vector<int>>{{1, 2}, {2, 1}}));

  const std::vector<int> original = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::set<std::vector<int>> orders;
  for (int seed : {-7, 0, 1, 2, 12345}) {
    std::vector<int> first = original;
    std::vector<int> second = original;
    // The list is shuffled in place as well as returned, which is why the result can be ignored
    // here and first compared afterwards. Equal seeds must give equal orders, negative ones
    // included.
    Utilities::ShuffleList(first, seed);
    EXPECT_EQ(Utilities::ShuffleList(second, seed), first) << "seed " << seed;
    // Sorting a copy and getting the original back proves that no entry was lost or repeated.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original) << "seed " << seed;
    orders.insert(first);
  }
  EXPECT_GT(orders.size(), 1u);
}

// Takes count consecutive seeds starting at a multiple of count, for example 35 to 39 for five
// entries. Each entry then has five recorded places, and a set of size five means none was
// repeated, so it stood in each place exactly once.
TEST(UtilitiesTest, ShuffleListSendsEveryEntryToEveryPlaceOnceAcrossConsecutiveSeeds) {
  struct Case {
    int count;
    int firstSeed;  // a multiple of count
  };
  const Case cases[] = {{5, 0}, {5, 35}, {5, -10}, {2, 0}, {3, 9}, {8, -16}};
  for (const Case& c : cases) {
    // places[entry] collects the places that entry reached.
    std::vector<std::set<int>> places(static_cast<std::size_t>(c.count));
    for (int seed = c.firstSeed; seed < c.firstSeed + c.count; ++seed) {
      std::vector<int> order(static_cast<std::size_t>(c.count));
      // Every entry starts as its own index, so a value read after the shuffle tells which entry
      // landed there.
      for (int i = 0; i < c.count; ++i) order[static_cast<std::size_t>(i)] = i;
      Utilities::ShuffleList(order, seed);
      for (int place = 0; place < c.count; ++place) {
        places[static_cast<std::size_t>(order[static_cast<std::size_t>(place)])].insert(place);
      }
    }
    for (int entry = 0; entry < c.count; ++entry) {
      EXPECT_EQ(places[static_cast<std::size_t>(entry)].size(), static_cast<std::size_t>(c.count))
          << "entry " << entry << " of " << c.count << ", seeds from " << c.firstSeed;
    }
  }
}

TEST_F(UtilitiesRunTest, ShuffleListDoesNotDependOnTheGameWideGenerator) {
  std::vector<int> first = {1, 2, 3, 4, 5, 6};
  std::vector<int> second = first;
  Random::Seed(1);
  Utilities::ShuffleList(first, 99);
  // The global generator is given another seed and advanced by one draw before the second shuffle.
  // Equal results show that only the seed argument matters.
  Random::Seed(2);
  (void)Random::Value();
  EXPECT_EQ(Utilities::ShuffleList(second, 99), first);
}

// The new index counts places in the finished list. Moving 1 to 3 takes out the 1, leaving 0 2 3
// 4, then inserts it at index 3 to give 0 2 3 1 4. An index that is negative or equal to the size
// leaves the list as it was.
TEST(UtilitiesTest, MoveIdxMovesOneElementAndIgnoresBadIndices) {
  struct Case {
    int oldIndex;
    int newIndex;
    std::vector<int> result;
  };
  const Case cases[] = {
      {0, 4, {1, 2, 3, 4, 0}}, {4, 0, {4, 0, 1, 2, 3}}, {1, 3, {0, 2, 3, 1, 4}},
      {3, 1, {0, 3, 1, 2, 4}}, {2, 2, {0, 1, 2, 3, 4}}, {-1, 2, {0, 1, 2, 3, 4}},
      {5, 0, {0, 1, 2, 3, 4}}, {0, 5, {0, 1, 2, 3, 4}}, {0, -1, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<int> list = {0, 1, 2, 3, 4};
    EXPECT_EQ(Utilities::MoveIdx(list, c.oldIndex, c.newIndex), c.result)
        << c.oldIndex << " -> " << c.newIndex;
  }
  std::vector<std::string> words = {"a", "b"};
  EXPECT_EQ(Utilities::MoveIdx(words, 0, 1), (std::vector<std::string>{"b", "a"}));
}

TEST(UtilitiesTest, ClampLimitsToTheRange) {
  struct Case {
    int index, min, max, result;
  };
  // In the last row the bounds are reversed and the minimum wins: 5 is below 10, so 10 is
  // returned. Testing the maximum first would give 0.
  const Case cases[] = {
      {5, 0, 10, 5},  {-1, 0, 10, 0},  {11, 0, 10, 10}, {0, 0, 10, 0},
      {10, 0, 10, 10}, {0, 0, 0, 0},   {INT_MIN, -3, 3, -3}, {INT_MAX, -3, 3, 3},
      {5, 10, 0, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utilities::Clamp(c.index, c.min, c.max), c.result)
        << c.index << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST_F(UtilitiesRunTest, DrawsStayInsideTheirBounds) {
  // A fixed seed makes the 2000 rounds repeatable.
  Random::Seed(20240611);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The integer overload excludes its upper bound, while the float overload and the rounded draw
    // below may reach theirs.
    const int value = Utilities::RandomValue(0, 5);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 5);
    seen.insert(value);

    const float real = Utilities::RandomValue(-1.0f, 2.0f);
    ASSERT_GE(real, -1.0f);
    ASSERT_LE(real, 2.0f);

    const int rounded = Utilities::RandomRoundToInt(0.0f, 2.0f);
    ASSERT_GE(rounded, 0);
    ASSERT_LE(rounded, 2);

    const deepdrill::platform::Vector3 v = Utilities::RandomNormalVector();
    ASSERT_NEAR(v.Magnitude(), 1.0f, 1e-5f);
    // The smallest component is checked, so the unit vector must have no negative part.
    ASSERT_GE(std::min({v.x, v.y, v.z}), 0.0f);

    ASSERT_TRUE(Utilities::SucceedInGamble(1.0f));
    ASSERT_FALSE(Utilities::SucceedInGamble(-0.001f));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  // Equal bounds return that bound, although the upper one is otherwise excluded.
  EXPECT_EQ(Utilities::RandomValue(3, 3), 3);
}

TEST(UtilitiesTest, RoundingGoesHalvesToEven) {
  struct IntCase {
    float value;
    int result;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond int, infinity
  // included, stop at its limits, and NaN gives 0.
  const IntCase ints[] = {
      {0.5f, 0},   {1.5f, 2},    {2.5f, 2},      {-0.5f, 0},      {-1.5f, -2},   {-2.5f, -2},
      {2.49f, 2},  {2.51f, 3},   {-2.51f, -3},   {1e20f, INT_MAX}, {-1e20f, INT_MIN},
      {inf, INT_MAX}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(Utilities::RoundToInt(c.value), c.result) << c.value;

  struct FloatCase {
    float value;
    int digits;
    float result;
  };
  // 0.125 is an exact tie at two digits: 12.5 goes to 12, giving 0.12. 2.675f is stored slightly
  // below 2.675, so it is no tie and gives 2.67. A digit count of -1 acts like 0, and 20 digits
  // leave the value unchanged.
  const FloatCase floats[] = {
      {0.125f, 2, 0.12f},  {0.375f, 2, 0.38f},   {-0.125f, 2, -0.12f}, {2.675f, 2, 2.67f},
      {1.23456f, 3, 1.235f}, {12.5f, 0, 12.0f}, {13.5f, 0, 14.0f},    {1.5f, -1, 2.0f},
      {3.14159f, 20, 3.14159f}, {1e30f, 5, 1e30f},
  };
  for (const FloatCase& c : floats) {
    EXPECT_FLOAT_EQ(Utilities::RoundToFloat(c.value, c.digits), c.result) << c.value << " to " << c.digits;
  }

  EXPECT_EQ(Utilities::PowToInt(2.0f, 10.0f), 1024);
  EXPECT_EQ(Utilities::PowToInt(6.25f, 0.5f), 2);   // 2.5
  EXPECT_EQ(Utilities::PowToInt(12.25f, 0.5f), 4);  // 3.5
  EXPECT_EQ(Utilities::PowToInt(2.0f, 0.5f), 1);
  EXPECT_FLOAT_EQ(Utilities::Pow(2.0f, -1.0f), 0.5f);
}

TEST(UtilitiesTest, IsExistInArrayNeedsAnArrayHoldingTheTarget) {
  const std::vector<int> values = {3, 1, 4, 1, 5};
  const std::vector<int> none;
  EXPECT_TRUE(Utilities::IsExistInArray(4, &values));
  EXPECT_TRUE(Utilities::IsExistInArray(5, values));
  EXPECT_FALSE(Utilities::IsExistInArray(2, &values));
  EXPECT_FALSE(Utilities::IsExistInArray(0, &none));
  // A null pointer counts as an array without the target rather than as an error.
  EXPECT_FALSE(Utilities::IsExistInArray(0, nullptr));
  const int fixed[] = {7, 8};
  EXPECT_TRUE(Utilities::IsExistInArray(8, fixed));
}

// The device's facts and hooks are the running engine's.
class UtilitiesDeviceTest : public deepdrill::test::EngineFixture {};

// The whole first character is replaced, not the first byte: the won and euro signs take three
// bytes in UTF-8, the dollar sign one. An empty price stays empty.
TEST_F(UtilitiesDeviceTest, LocalizedToPriceRewritesTheCurrencyOnKoreanDevicesOnly) {
  struct Case {
    const char* language;
    const char* price;
    const char* result;
  };
  const Case cases[] = {
      {"English", "₩1,200", "₩1,200"}, {"English", "$0.99", "$0.99"}, {"English", "", ""},
      {"Korean", "₩1,200", "W1,200"},  {"Korean", "$0.99", "W0.99"},  {"Korean", "€5", "W5"},
      {"Korean", "", ""},              {"Korean", "₩", "W"},
  };
  for (const Case& c : cases) {
    Application::SetSystemLanguageOverride(c.language);
    EXPECT_EQ(Utilities::LocalizedToPrice(c.price), c.result) << c.language << " " << c.price;
  }
}

TEST_F(UtilitiesDeviceTest, NetworkStateFollowsTheDevice) {
  Application::SetInternetReachable(false);
  EXPECT_FALSE(Utilities::CheckNetworkState());
  Application::SetInternetReachable(true);
  EXPECT_TRUE(Utilities::CheckNetworkState());
}

TEST_F(UtilitiesDeviceTest, VibrateAsksTheVibratorForStrongAndWeakLengths) {
  Utilities::Vibrate(true);
  Utilities::Vibrate(false);
  // The requests are kept in call order, strong before weak, so the last duration is the weak one.
  EXPECT_EQ(Vibration::Requests(), (std::vector<int>{100, 20}));
  EXPECT_EQ(Vibration::LastDurationMs(), 20);
}

TEST_F(UtilitiesDeviceTest, MoveTaskToBackMinimisesTheApplication) {
  int minimised = 0;
  Application::SetMinimizeHandler([&] { ++minimised; });
  Utilities::MoveTaskToBack();
  EXPECT_EQ(minimised, 1);
}


// Addresses handed to the browser are recorded here instead of starting one.
class RecordingLauncher final : public deepdrill::platform::UrlLauncher {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class UtilitiesOpenURLTest : public deepdrill::test::EngineFixture {
 protected:
  // The launcher goes with the engine.
  void SetUp() override { deepdrill::platform::UrlLauncher::Install(launcher_); }
  // The fixture keeps its own share of the launcher so that tests can read the recorded addresses.
  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
};

TEST_F(UtilitiesOpenURLTest, AnAddressThatIsNotHttpIsRefusedWithOneLineAndGoesNowhere) {
  // The last address has an accepted scheme but contains a space, so checking the prefix alone
  // would not be enough.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.example", "https://a b"}) {
    for (bool popup : {false, true}) {
      deepdrill::platform::LogCapture log;
      // The pointer is static, so it is cleared here to make the null check below prove that this
      // call created no web view.
      Utilities::webView = nullptr;
      Utilities::OpenURL(popup, address);
      EXPECT_EQ(log.Count("OpenURL refused"), 1) << address;
      EXPECT_TRUE(launcher_->opened.empty()) << address;
      EXPECT_EQ(Utilities::webView.Get(), nullptr) << address;
    }
  }
}

TEST_F(UtilitiesOpenURLTest, AWebAddressGoesToTheBrowserOrToANewWebViewInsetByFiftyPixels) {
  Utilities::OpenURL(false, "https://deepdrill.example/store");
  EXPECT_EQ(launcher_->opened, std::vector<std::string>{"https://deepdrill.example/store"});

  Utilities::OpenURL(true, "http://deepdrill.example/a");
  // Saved before the next call, because webView then points at the newer view.
  deepdrill::platform::WebView* first = Utilities::webView.Get();
  Utilities::OpenURL(true, "http://deepdrill.example/b");
  deepdrill::platform::WebView* second = Utilities::webView.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsVisible()) << "an earlier web view is not closed";
  EXPECT_EQ(second->Url(), "http://deepdrill.example/b");
  // Still one address, since the two popup calls bypass the browser.
  EXPECT_EQ(launcher_->opened.size(), 1u);
  // The newest panel sits 50 screen pixels inside every edge of the 720x1280 screen.
  std::vector<deepdrill::platform::GameObject*> panels;
  for (const auto& go : GetEngine().Objects()) {
    if (go->IsAlive() && go->Name() == "Panel") panels.push_back(go.get());
  }
  ASSERT_EQ(panels.size(), 2u);
  // Taking the last panel as the newest relies on the engine listing objects in creation order.
  // With 50 pixels off each side, 720 - 100 gives 620 and 1280 - 100 gives 1180.
  const deepdrill::platform::Rect rect = panels.back()->GetComponent<deepdrill::platform::RectTransform>()->ScreenRect();
  EXPECT_NEAR(rect.x, 50.0f, 0.5f);
  EXPECT_NEAR(rect.y, 50.0f, 0.5f);
  EXPECT_NEAR(rect.width, 620.0f, 0.5f);
  EXPECT_NEAR(rect.height, 1180.0f, 0.5f);
}

}  // namespace
}  // namespace Zembra
