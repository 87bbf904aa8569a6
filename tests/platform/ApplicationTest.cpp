/*
 * Checks the static state behind Application: the minimise and quit handlers, the system language
 * override and the internet flag. This state outlives a single test, so the fixture clears the
 * handlers and the override and marks the internet as reachable after each one. Without that, one
 * test's settings would leak into the next.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "platform/Localization.h"

namespace deepdrill::platform {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application::SetMinimizeHandler(nullptr);
    Application::SetQuitHandler(nullptr);
    Application::SetSystemLanguageOverride("");
    Application::SetInternetReachable(true);
  }
};

TEST_F(ApplicationTest, RequestsGoToTheirHandlerOrAreLoggedOnce) {
  struct Hook {
    const char* name;
    void (*setHandler)(std::function<void()>);
    void (*request)();
  };
  const Hook hooks[] = {
      {"minimise", &Application::SetMinimizeHandler, &Application::Minimize},
      {"quit", &Application::SetQuitHandler, &Application::Quit},
  };
  for (const Hook& hook : hooks) {
    SCOPED_TRACE(hook.name);
    {
      LogCapture log;
      hook.request();
      EXPECT_EQ(log.Count(hook.name), 1);
      EXPECT_EQ(log.Lines().size(), 1u);
    }
    int calls = 0;
    hook.setHandler([&] { ++calls; });
    // The capture above has already ended, so this one sees only what is logged while a handler is
    // set.
    LogCapture log;
    hook.request();
    hook.request();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Lines().empty());
    // The handler refers to calls, which ends with this pass of the loop, so it has to go first.
    hook.setHandler(nullptr);
  }
}

TEST_F(ApplicationTest, SystemLanguageOverrideReplacesTheLocaleUntilCleared) {
  Application::SetSystemLanguageOverride("Korean");
  EXPECT_EQ(Application::SystemLanguage(), "Korean");
  Application::SetSystemLanguageOverride("");
  EXPECT_EQ(Application::SystemLanguage(), Localization::SystemLanguage());
}

TEST_F(ApplicationTest, InternetReachabilityIsWhatTheDeviceLastReported) {
  Application::SetInternetReachable(false);
  EXPECT_FALSE(Application::IsInternetReachable());
  Application::SetInternetReachable(true);
  EXPECT_TRUE(Application::IsInternetReachable());
}

}  // namespace
}  // namespace deepdrill::platform
