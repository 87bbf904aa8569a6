// The boot component that loads the game scene only when told.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "boot/Intro.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/SceneManager.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

using platform::SceneManager;

class IntroTest : public test::EngineFixture {
 protected:
  test::CallLog log;

  void SetUp() override {
    SceneManager::Register(kGameSceneIndex, [this] { Make("Game"); });
    SceneManager::Register(kBootSceneIndex, [this] {
      platform::GameObject* boot = Make("Boot");
      intro = boot->AddComponent<Intro>();
      // The request is made from inside a frame's update, as a running scene would make it. The
      // flag is cleared right after, so one request gives one call.
      boot->AddComponent<test::Recorder>(log, "boot")->onUpdate = [this] {
        if (tell) intro->CallOperation("ChangeScene");
        tell = false;
      };
    });
    SceneManager::LoadScene(kBootSceneIndex);
    RunFrames(1);
  }

  // Belongs to the boot scene and is destroyed with it, so it must not be used once the game scene
  // has taken over.
  Intro* intro = nullptr;
  bool tell = false;
};

TEST_F(IntroTest, WaitsUntilToldThenLoadsTheGameSceneInTheBackground) {
  RunFrames(30);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), kBootSceneIndex) << "nothing happens by itself";
  tell = true;
  // The load needs two frames: the one that asks still ends with the boot scene intact, and the
  // next one swaps the scenes.
  RunFrames(1);
  EXPECT_EQ(platform::Find("Game"), nullptr) << "a background load is not done in the frame that asked";
  EXPECT_NE(platform::Find("Boot"), nullptr);
  RunFrames(1);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), kGameSceneIndex);
  EXPECT_NE(platform::Find("Game"), nullptr);
  EXPECT_EQ(platform::Find("Boot"), nullptr) << "the boot scene is replaced";
}

}  // namespace
}  // namespace deepdrill
