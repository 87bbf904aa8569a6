// The persistence marker: the first marked object lives for the run, copies brought by
// later loads of its scene remove themselves.

#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "boot/DontDestroyOnLoadObject.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/SceneManager.h"

namespace deepdrill {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::SceneManager;

// State the marked object carries across loads.
class Playlist : public platform::Component {
 public:
  int track = 0;
};

class DontDestroyOnLoadObjectTest : public test::EngineFixture {
 protected:
  test::CallLog log;
  int builds = 0;

  void SetUp() override {
    SceneManager::Register(1, [this] {
      ++builds;
      GameObject* music = Make("Music");
      // The recorder comes first, so it has woken when the marker acts.
      music->AddComponent<test::Recorder>(log, "music" + std::to_string(builds))->logFrames = false;
      music->AddComponent<DontDestroyOnLoadObject>();
      music->AddComponent<Playlist>()->track = builds * 100;
      Make("Stage");
    });
  }

  static int LiveMarked() { return static_cast<int>(platform::FindObjectsOfType<DontDestroyOnLoadObject>().size()); }
};

TEST_F(DontDestroyOnLoadObjectTest, FirstCopyKeepsItsStateAcrossTwoLoads) {
  SceneManager::LoadScene(1);
  RunFrames(2);
  Ref<GameObject> first = platform::Find("Music");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->SceneIndex(), -1) << "marked to survive loads";
  first->GetComponent<Playlist>()->track = 7;

  for (int load = 2; load <= 3; ++load) {
    SceneManager::LoadScene(1);
    RunFrames(2);
    ASSERT_EQ(builds, load);
    ASSERT_TRUE(first) << "load " << load;
    EXPECT_EQ(first->GetComponent<Playlist>()->track, 7) << "load " << load;
    EXPECT_EQ(LiveMarked(), 1) << "load " << load;
    EXPECT_EQ(platform::Find("Music"), first.Get()) << "load " << load;
    const std::string copy = "music" + std::to_string(load);
    EXPECT_EQ(log.Count(copy + ".Awake"), 1) << "the copy is created";
    EXPECT_EQ(log.Count(copy + ".Start"), 0) << "and gone before it ever starts";
    EXPECT_EQ(log.Count(copy + ".OnDestroy"), 1);
  }
  EXPECT_EQ(log.Count("music1.OnDestroy"), 0);
}

TEST_F(DontDestroyOnLoadObjectTest, CopyGoesAtTheEndOfTheFrameItCameIn) {
  SceneManager::LoadScene(1);
  RunFrames(1);
  GameObject* newcomer = nullptr;
  int copiesAlive = -1;
  auto* watcher = Make("Watcher")->AddComponent<test::Recorder>(log, "watcher");
  DontDestroyOnLoad(&watcher->GetGameObject());
  watcher->onUpdate = [&] {
    if (newcomer != nullptr) return;
    // A copy made by hand during the frame: it reads as destroyed at once.
    newcomer = Make("Music");
    Ref<DontDestroyOnLoadObject> marker = newcomer->AddComponent<DontDestroyOnLoadObject>();
    copiesAlive = marker ? 1 : 0;
  };
  RunFrames(1);
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(copiesAlive, 0);
  EXPECT_EQ(LiveMarked(), 1);
  EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace deepdrill
