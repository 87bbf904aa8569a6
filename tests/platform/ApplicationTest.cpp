/*
 * Checks Application's static calls against a running engine supplied by the fixture. A request to
 * minimise or quit runs the handler set for it, or leaves one log line when there is none. The
 * language override and the reachability flag are read back through the same static interface. The
 * last test sets all three kinds of state, restarts the engine to see them reset, then tears it
 * down to see later calls ignored.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/Localization.h"

namespace deepdrill::platform {
namespace {

// The hooks and the device's facts are the running engine's.
class ApplicationTest : public test::EngineFixture {};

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
      // This capture's block closes before the second capture opens, so the expected line is not
      // among those counted once a handler is set.
      LogCapture log;
      hook.request();
      EXPECT_EQ(log.Count(hook.name), 1);
      EXPECT_EQ(log.Lines().size(), 1u);
    }
    int calls = 0;
    hook.setHandler([&] { ++calls; });
    LogCapture log;
    hook.request();
    hook.request();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Lines().empty());
    // The handler refers to this pass's local calls, so it must be unset before that variable
    // goes.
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

// A new engine is a new run: no handler, the device's own language, the internet there;
// with no engine running there is no run to change.
TEST_F(ApplicationTest, EveryEngineStartsAfresh) {
  int quits = 0;
  Application::SetQuitHandler([&quits] { ++quits; });
  Application::SetSystemLanguageOverride("Korean");
  Application::SetInternetReachable(false);
  RestartEngine();
  {
    LogCapture log;
    Application::Quit();
    EXPECT_EQ(log.Count("quit"), 1);
  }
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(Application::SystemLanguage(), Localization::SystemLanguage());
  EXPECT_TRUE(Application::IsInternetReachable());

  // Called by hand to leave no engine running; the framework calls TearDown again after the body,
  // so it must bear a second run.
  test::EngineFixture::TearDown();
  Application::SetInternetReachable(false);
  Application::SetQuitHandler([&quits] { ++quits; });
  Application::Quit();
  EXPECT_TRUE(Application::IsInternetReachable());
  EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace deepdrill::platform
