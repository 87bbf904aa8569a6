// Which addresses may leave the game for the system's browser.

#include "platform/services/UrlLauncher.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "platform/services/XdgOpenLauncher.h"

namespace deepdrill::platform {
namespace {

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

TEST(UrlLauncherTest, AnInstalledLauncherServesUntilRemoved) {
  struct Recorder final : UrlLauncher {
    bool Open(const std::string&) override { return true; }
  };
  // The test keeps its own reference, so the pointer compared below stays valid whatever the
  // launcher does with its share.
  auto recorder = std::make_shared<Recorder>();
  UrlLauncher::Install(recorder);
  EXPECT_EQ(&UrlLauncher::Current(), recorder.get());
  // Installing null brings the system launcher back. This also keeps the test's Recorder from
  // serving later tests in the same process.
  UrlLauncher::Install(nullptr);
  EXPECT_NE(dynamic_cast<XdgOpenLauncher*>(&UrlLauncher::Current()), nullptr);
}

}  // namespace
}  // namespace deepdrill::platform
