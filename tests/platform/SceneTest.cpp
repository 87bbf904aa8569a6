// Scene loads: what survives, the loaded event, background loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Recorder.h"
#include "platform/Engine.h"
#include "platform/Instance.h"
#include "platform/SceneManager.h"

namespace deepdrill::platform {
namespace {

using test::CallLog;
using test::Recorder;

// Drives scene loads through real engine frames and checks the order of calls from a shared log.
// The fixture registers two scene builders: index 0 makes a splash object, index 1 a root with
// this controller and a logging child. A test asks for a load, runs frames until it has taken
// place, then looks at which objects exist and what was logged. The controller is reached through
// a static reference, which outlives the engine of a single test and so is reset before and after
// each one.
class GameController : public Component {
 public:
  static GameController* Instance() { return FindInstance(_instance); }
  static inline Ref<GameController> _instance;
  // The number of the build that made this controller, which lets a test tell a new one from the
  // one it replaced.
  int generation = 0;
};

class SceneTest : public test::EngineFixture {
 protected:
  CallLog log;
  int builds = 0;

  void SetUp() override {
    // Being static, the reference could still hold a value from another test in the same process.
    GameController::_instance.Reset();
    SceneManager::Register(0, [this] { Make("splash")->AddComponent<Recorder>(log, "splash")->logFrames = false; });
    SceneManager::Register(1, [this] {
      // Counted before anything is made, so the controller's generation and the child's log label
      // carry the same number: the first load logs as "hud1", the second as "hud2".
      ++builds;
      GameObject* root = Make("game");
      root->AddComponent<GameController>()->generation = builds;
      Make("hud", root)->AddComponent<Recorder>(log, "hud" + std::to_string(builds))->logFrames = false;
    });
  }
  void TearDown() override {
    // The engine is torn down first and the reference cleared last, so nothing done during the
    // teardown can leave it set.
    EngineFixture::TearDown();
    GameController::_instance.Reset();
  }
};

// LoadScene only queues the request. The builder has not run when the call returns and has run
// once the frame is over.
TEST_F(SceneTest, LoadHappensAtTheFrameEndAndObjectsBelongToTheScene) {
  SceneManager::LoadScene(1);
  EXPECT_EQ(builds, 0);
  RunFrames(1);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  ASSERT_NE(Find("hud"), nullptr);
  EXPECT_EQ(Find("hud")->SceneIndex(), 1);
}

TEST_F(SceneTest, ReloadKeepsOnlyPersistentObjectsAndTheInstanceFindsTheNewOne) {
  GameObject* services = Make("services");
  services->AddComponent<Recorder>(log, "services")->logFrames = false;
  DontDestroyOnLoad(services);
  Ref<GameObject> stray = Make("stray");
  SceneManager::LoadScene(1);
  // The first frame ends with the load; the second is the first one the new objects live through.
  RunFrames(2);
  EXPECT_FALSE(stray) << "objects of the scene before are gone";
  GameController* first = GameController::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->generation, 1);

  log.lines.clear();
  SceneManager::LoadScene(1);
  RunFrames(1);
  // The old scene is fully taken down before the new one wakes. No hud2.Start appears, since the
  // load comes at the frame's end and no further frame runs. No "services" line appears either:
  // the persistent object is neither disabled nor woken again.
  EXPECT_EQ(log.Joined(), "hud1.OnDisable hud1.OnDestroy hud2.Awake hud2.OnEnable");
  EXPECT_NE(Find("services"), nullptr);
  ASSERT_NE(GameController::Instance(), nullptr);
  EXPECT_EQ(GameController::Instance()->generation, 2);
}

TEST_F(SceneTest, LoadedEventComesAfterAwakeAndOnEnableBeforeStart) {
  const int id = SceneManager::SubscribeSceneLoaded([this](int index) {
    log.lines.push_back("loaded" + std::to_string(index));
  });
  SceneManager::LoadScene(1);
  // Awake, OnEnable and the event belong to the end of the first frame, Start to the second, so a
  // handler can still set up objects before they start.
  RunFrames(2);
  EXPECT_EQ(log.Joined(), "hud1.Awake hud1.OnEnable loaded1 hud1.Start");
  SceneManager::UnsubscribeSceneLoaded(id);
  SceneManager::LoadScene(0);
  RunFrames(1);
  EXPECT_EQ(log.Count("loaded0"), 0);
}

// Both listeners have an owner, and only the owner's fate differs. The first owner goes with the
// scene being left, before the event is sent, so heard stays 0. The second is persistent and hears
// one load, which gives exactly 1.
TEST_F(SceneTest, ListenerOwnedByADestroyedComponentIsDropped) {
  auto* owner = Make("owner")->AddComponent<Recorder>(log, "owner");
  int heard = 0;
  SceneManager::SubscribeSceneLoaded([&](int) { ++heard; }, owner);
  SceneManager::LoadScene(1);  // the load itself destroys the owner first
  RunFrames(1);
  EXPECT_EQ(heard, 0);
  auto* persistentOwner = Make("keeper")->AddComponent<Recorder>(log, "keeper");
  DontDestroyOnLoad(&persistentOwner->GetGameObject());
  SceneManager::SubscribeSceneLoaded([&](int) { ++heard; }, persistentOwner);
  SceneManager::LoadScene(1);
  RunFrames(1);
  EXPECT_EQ(heard, 1);
}

TEST_F(SceneTest, ObjectsMadeWhileTheSceneIsLeftGoWithIt) {
  GameObject* keeper = Make("keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> madeRoot, madeCopy, madeUnderKeeper;
  auto* leaving = Make("leaving")->AddComponent<Recorder>(log, "leaving");
  leaving->logFrames = false;
  // Runs in the middle of the load, while the old scene is being destroyed. It makes a plain root,
  // a template copy and a child of a persistent object, to see which of them the load takes along.
  leaving->onDestroy = [&] {
    GameObject* orphan = Make("orphan");
    orphan->AddComponent<Recorder>(log, "orphan");
    madeRoot = orphan;
    madeCopy = GetEngine().Instantiate([&](GameObject& root) { root.AddComponent<Recorder>(log, "copy"); });
    madeUnderKeeper = Make("kept", keeper);
  };
  SceneManager::LoadScene(1);
  RunFrames(1);
  // Without this check the test could pass emptily: had the callback not run, both references
  // below would be null anyway.
  ASSERT_EQ(log.Count("leaving.OnDestroy"), 1);
  EXPECT_FALSE(madeRoot) << "a root made in OnDestroy survived the load";
  EXPECT_FALSE(madeCopy) << "a template copy made in OnDestroy survived the load";
  EXPECT_EQ(log.Count("orphan.Awake") + log.Count("copy.Awake"), 0) << log.Joined();
  ASSERT_TRUE(madeUnderKeeper) << "an object made under a persistent one stays";
  // Scene index -1 marks an object that belongs to no scene; the child takes this over from its
  // persistent parent.
  EXPECT_EQ(madeUnderKeeper->SceneIndex(), -1);
  EXPECT_NE(Find("game"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsDoneOnceTheObjectsExist) {
  SceneManager::LoadScene(0);
  RunFrames(1);
  AsyncLoad load;
  std::vector<bool> doneInHandler;
  // Subscribed after the splash load has finished, so only the background load adds an entry. The
  // handler reads the handle through a reference and thus sees the one assigned later.
  SceneManager::SubscribeSceneLoaded([&](int) { doneInHandler.push_back(load.IsDone()); });
  auto* splash = Make("requester")->AddComponent<Recorder>(log, "requester");
  splash->onUpdate = [&] {
    // A handle that was never assigned has a negative scene index, so the request is made on the
    // first Update only.
    if (load.SceneIndex() < 0) load = SceneManager::LoadSceneAsync(1);
  };
  RunFrames(1);  // Start and Update: the request is made during this frame
  ASSERT_EQ(load.SceneIndex(), 1);
  EXPECT_FALSE(load.IsDone()) << "not built at the end of the frame that asked";
  EXPECT_GT(load.Progress(), 0.0f);
  EXPECT_LT(load.Progress(), 1.0f);
  EXPECT_EQ(Find("game"), nullptr);
  RunFrames(1);
  EXPECT_TRUE(load.IsDone());
  EXPECT_EQ(load.Progress(), 1.0f);
  EXPECT_NE(Find("game"), nullptr);
  EXPECT_EQ(Find("splash"), nullptr);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_EQ(doneInHandler, std::vector<bool>{true}) << "the loaded handler must see the handle done";
}

TEST_F(SceneTest, UnknownSceneIsAProgrammingError) {
  // In debug builds the call runs in a child process that must die with this message. In release
  // builds it runs right here, and the lines below check that the bad index leaves the active
  // scene at 0.
  EXPECT_DEBUG_DEATH(SceneManager::LoadScene(7), "no scene with build index 7");
  RunFrames(1);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
}

}  // namespace
}  // namespace deepdrill::platform
