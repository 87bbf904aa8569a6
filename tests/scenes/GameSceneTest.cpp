// The game scene as authored: the music voice it brings lives for the whole run, so
// reloading the scene (every return to the start screen) neither restarts nor doubles it.

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "game/RecordFixture.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

using platform::SceneManager;

// Loads the registered game scene under the record fixture and looks at the sound manager it
// leaves behind. One test keeps references to the first manager and its music source, then reloads
// twice to see that both survive; the other looks up effect clips by key. Scenes must be
// registered in SetUp before a test can load one by index.
class GameSceneTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    RegisterGameScenes();
  }
};

TEST_F(GameSceneTest, MusicKeepsPlayingOnTheFirstManagerAcrossReloads) {
  Setting::SetSound(true);
  SceneManager::LoadScene(kGameSceneIndex);
  RunFrames(3);
  platform::Ref<SoundManager> first = SoundManager::Instance();
  ASSERT_TRUE(first);
  platform::Ref<platform::AudioSource> music = first->CurrentBGM;
  ASSERT_TRUE(music);
  ASSERT_TRUE(music->isPlaying()) << "the authored music starts with the scene";
  ASSERT_TRUE(music->Loop());

  for (int reload = 1; reload <= 2; ++reload) {
    RunSeconds(1.0);
    // A source that restarted would have played for only about three frames after the load, far
    // less than the second or more read here, so a later time proves the same playback went on.
    const double before = music->time();
    SceneManager::LoadScene(kGameSceneIndex);
    RunFrames(3);
    ASSERT_TRUE(first) << "reload " << reload;
    EXPECT_EQ(platform::FindObjectsOfType<SoundManager>().size(), 1u) << "reload " << reload;
    EXPECT_EQ(SoundManager::Instance(), first.Get()) << "reload " << reload;
    ASSERT_TRUE(music) << "reload " << reload;
    EXPECT_TRUE(music->isPlaying()) << "reload " << reload;
    EXPECT_GT(music->time(), before) << "the music went on instead of starting over, reload " << reload;
  }
}

TEST_F(GameSceneTest, EveryEffectKeyOfTheBankReachesTheManager) {
  SceneManager::LoadScene(kGameSceneIndex);
  RunFrames(2);
  SoundManager* manager = SoundManager::Instance();
  ASSERT_NE(manager, nullptr);
  for (const char* key : {"click0", "click3", "hit2", "break0", "dig_loop", "firecracker", "head_landing"}) {
    // Clips are found by string, so a key missing from the bank shows up as a null clip, with the
    // key in the failure message.
    EXPECT_NE(manager->GetClip(key), nullptr) << key;
  }
}

}  // namespace
}  // namespace deepdrill
