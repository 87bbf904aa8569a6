// Which addresses may leave the game for the system's browser.

#include "platform/services/UrlLauncher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LogCapture.h"
#include "platform/Engine.h"
#include "platform/services/XdgOpenLauncher.h"

namespace deepdrill::platform {
namespace {

// Checks which addresses count as web addresses, that the system launcher holds to that limit
// itself, and which launcher is current as engines come and go. Current() gives the installed
// launcher while its engine lives and an XdgOpenLauncher otherwise, even with no engine at all.
TEST(UrlLauncherTest, OnlyAbsoluteHttpAndHttpsAddressesAreWebAddresses) {
  struct Case {
    const char* address;
    bool web;
  };
  const Case cases[] = {
      {"https://deepdrill.example/news?id=3#top", true},
      {"http://deepdrill.example", true},
      {"HTTPS://Deepdrill.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"ftp://deepdrill.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https:deepdrill.example", false},
      {" https://deepdrill.example", false},
      {"https://deepdrill.example/a b", false},
      {"https://deepdrill.example/\n--help", false},
      {"--https://deepdrill.example", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlLauncher::IsWebAddress(c.address), c.web) << c.address;
}

TEST(UrlLauncherTest, TheSystemLauncherRefusesAnythingElseWithOneLine) {
  LogCapture log;
  XdgOpenLauncher launcher;
  EXPECT_FALSE(launcher.Open("file:///etc/passwd"));
  EXPECT_EQ(log.Count("refused"), 1);
}

// An installed launcher is its engine's: it serves until removed or until that engine ends.
TEST(UrlLauncherTest, AnInstalledLauncherServesUntilRemovedOrItsEngineEnds) {
  struct Recorder final : UrlLauncher {
    bool Open(const std::string&) override { return true; }
  };
  const auto isSystem = [] { return dynamic_cast<XdgOpenLauncher*>(&UrlLauncher::Current()) != nullptr; };
  EngineConfig config;
  config.headless = true;
  auto recorder = std::make_shared<Recorder>();
  {
    Engine engine(config);
    EXPECT_TRUE(isSystem());
    UrlLauncher::Install(recorder);
    EXPECT_EQ(&UrlLauncher::Current(), recorder.get());
    // Installing null removes the recorder. It is installed again below so that the engine's end
    // has something to release.
    UrlLauncher::Install(nullptr);
    EXPECT_TRUE(isSystem());
    UrlLauncher::Install(recorder);
  }
  EXPECT_TRUE(isSystem()) << "no engine, none installed";
  // The one owner left is this test's own pointer; a launcher still held elsewhere would raise the
  // count.
  EXPECT_EQ(recorder.use_count(), 1) << "the engine let go of it";
  Engine next(config);
  EXPECT_TRUE(isSystem());
}

}  // namespace
}  // namespace deepdrill::platform
