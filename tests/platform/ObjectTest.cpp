// Object lifecycle: creation, activation, build scopes, destruction, lookups.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>

#include "EngineFixture.h"
#include "platform/Engine.h"
#include "platform/Instance.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "Recorder.h"

namespace deepdrill::platform {
namespace {

using test::CallLog;
using test::Recorder;

class ObjectTest : public test::EngineFixture {
 protected:
  // Recorders add "label.Callback" entries here, so one log shows the order of calls across
  // several objects.
  CallLog log;
};

TEST_F(ObjectTest, AwakeAndOnEnableRunAtOnceOnAnActiveObject) {
  GameObject* go = Make("a");
  go->AddComponent<Recorder>(log, "a");
  // Start is not part of AddComponent; it waits for the next frame and comes before the first
  // Update.
  EXPECT_EQ(log.Joined(), "a.Awake a.OnEnable");
  RunFrames(1);
  EXPECT_EQ(log.Joined(), "a.Awake a.OnEnable a.Start a.Update a.LateUpdate");
}

TEST_F(ObjectTest, InactiveObjectAwakesOnFirstActivationAndEnablesOnEach) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  // The child itself stays active; its inactive parent alone holds back Awake, even over a whole
  // frame.
  parent->SetActive(false);
  child->AddComponent<Recorder>(log, "c");
  RunFrames(1);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();

  parent->SetActive(true);
  parent->SetActive(false);
  parent->SetActive(true);
  // Awake happens once, OnEnable on each activation. Start still waits for a frame, however often
  // the object was switched before it.
  EXPECT_EQ(log.Joined(), "c.Awake c.OnEnable c.OnDisable c.OnEnable");
  EXPECT_EQ(log.Count("c.Start"), 0);
  RunFrames(1);
  EXPECT_EQ(log.Count("c.Start"), 1);
}

TEST_F(ObjectTest, DisabledComponentGetsAwakeButNoOnEnableOrUpdate) {
  // The component is disabled inside the build, before any callback is delivered. On a finished
  // active object, AddComponent would already have run OnEnable.
  auto* r = Instantiate([&](GameObject& root) {
              auto* rec = root.AddComponent<Recorder>(log, "r");
              rec->SetEnabled(false);
            })->GetComponent<Recorder>();
  RunFrames(2);
  EXPECT_EQ(log.Joined(), "r.Awake");
  r->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(log.Joined(), "r.Awake r.OnEnable r.Start r.Update r.LateUpdate");
}

// A component whose Awake reads a value the template sets after AddComponent.
class Authored : public Component {
 public:
  int sizePx = 0;
  // Both seen values begin at -1, so an Awake that never ran cannot pass for one that read 0.
  int seenInAwake = -1;
  int childrenSeenInAwake = -1;
  void Awake() override {
    seenInAwake = sizePx;
    childrenSeenInAwake = GetTransform().ChildCount();
  }
};

TEST_F(ObjectTest, TemplateValuesAreInPlaceBeforeAwake) {
  GameObject* root = Instantiate(
      [](GameObject& r) {
        auto* a = r.AddComponent<Authored>();
        a->sizePx = 42;
        // The child is made after the component, yet Awake counts it, because callbacks wait until
        // the build function returns.
        Engine::Current().CreateGameObject("child", &r.GetTransform());
      },
      nullptr, "Popup");
  auto* a = root->GetComponent<Authored>();
  EXPECT_EQ(root->Name(), "Popup");
  EXPECT_EQ(a->seenInAwake, 42);
  EXPECT_EQ(a->childrenSeenInAwake, 1);
}

TEST_F(ObjectTest, PartBuiltInactiveWaitsForActivation) {
  GameObject* root = Instantiate([&](GameObject& r) {
    r.AddComponent<Recorder>(log, "root");
    GameObject* panel = Engine::Current().CreateGameObject("panel", &r.GetTransform());
    panel->AddComponent<Recorder>(log, "panel");
    panel->SetActive(false);
  });
  EXPECT_EQ(log.Joined(), "root.Awake root.OnEnable");
  // The panel was switched off after its component was added but still inside the build, so its
  // Awake comes only now.
  root->GetTransform().Find("panel")->GetGameObject().SetActive(true);
  EXPECT_EQ(log.Joined(), "root.Awake root.OnEnable panel.Awake panel.OnEnable");
}

TEST_F(ObjectTest, BuildScopeDeliversAwakeInCreationOrderAcrossNestedTemplates) {
  Instantiate([&](GameObject& r) {
    r.AddComponent<Recorder>(log, "outer");
    // The nested build does not deliver its own callbacks; they wait for the outermost one to end.
    // The order follows the components, not the objects: "late" sits on the outer object but was
    // added after "inner", so it comes last.
    Instantiate([&](GameObject& inner) { inner.AddComponent<Recorder>(log, "inner"); }, &r.GetTransform());
    EXPECT_TRUE(log.lines.empty()) << "Awake ran inside the build";
    r.AddComponent<Recorder>(log, "late");
  });
  EXPECT_EQ(log.Joined(), "outer.Awake outer.OnEnable inner.Awake inner.OnEnable late.Awake late.OnEnable");
}

TEST_F(ObjectTest, DestroyMarksAtOnceAndRemovesAtFrameEndParentFirst) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  parent->AddComponent<Recorder>(log, "p");
  child->AddComponent<Recorder>(log, "c");
  // A Ref turns false as soon as its target is marked destroyed, while the object itself stays in
  // memory until the frame ends.
  Ref<GameObject> parentRef = parent;
  Ref<Recorder> childRec = child->GetComponent<Recorder>();
  RunFrames(1);
  log.lines.clear();

  Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRec);
  EXPECT_EQ(Find("child"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_TRUE(log.lines.empty()) << "callbacks before step 9: " << log.Joined();
  // Taken after Destroy and still including both marked objects, so the drop by 2 below belongs to
  // the end of the frame.
  const std::size_t countBefore = GetEngine().Objects().size();

  RunFrames(1);
  // The whole tree is disabled before any part of it gets OnDestroy, with the parent ahead of the
  // child in both rounds.
  EXPECT_EQ(log.Joined(), "p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy");
  EXPECT_EQ(GetEngine().Objects().size(), countBefore - 2);
}

TEST_F(ObjectTest, DestroyedDuringUpdateGetsNoLateUpdate) {
  GameObject* a = Make("a");
  auto* ra = a->AddComponent<Recorder>(log, "a");
  GameObject* b = Make("b");
  b->AddComponent<Recorder>(log, "b");
  // The object "a" was made first and updates first, so "b" is marked before its own turn and
  // loses Update as well as LateUpdate, but is still removed in this frame.
  ra->onUpdate = [&] { Destroy(b); };
  RunFrames(1);
  EXPECT_EQ(log.Count("b.Update"), 0);
  EXPECT_EQ(log.Count("b.LateUpdate"), 0);
  EXPECT_EQ(log.Count("b.OnDestroy"), 1);
}

TEST_F(ObjectTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = Make("a");
  auto* first = go->AddComponent<Recorder>(log, "first");
  go->AddComponent<Recorder>(log, "second");
  // Lookups skip the marked component at once. It has had Awake, so it gets OnDestroy, but it
  // never reaches a frame and so never starts.
  Destroy(first);
  EXPECT_EQ(go->GetComponent<Recorder>()->Label(), "second");
  RunFrames(1);
  EXPECT_EQ(go->Components().size(), 1u);
  EXPECT_EQ(log.Count("first.OnDestroy"), 1);
  EXPECT_EQ(log.Count("first.Start"), 0);
  EXPECT_EQ(log.Count("second.Update"), 1);
}

TEST_F(ObjectTest, ObjectsMadeAndDestroyedMidWalkAreSafe) {
  // Every Update spawns a new object and destroys the previous spawn.
  Ref<GameObject> previous;
  int spawned = 0;
  auto* spawner = Make("spawner")->AddComponent<Recorder>(log, "s");
  spawner->logFrames = false;
  spawner->onUpdate = [&] {
    // On the first frame the reference is empty, so Destroy is given nothing to remove.
    Destroy(previous.Get());
    GameObject* next = Make("spawn" + std::to_string(spawned++));
    next->AddComponent<Recorder>(log, "x")->logFrames = false;
    previous = next;
  };
  RunFrames(10);
  EXPECT_EQ(spawned, 10);
  EXPECT_EQ(log.Count("x.Start"), 9);  // the last one starts next frame
  // Frames 2 to 10 each destroy the spawn of the frame before, which makes 9. The spawner and the
  // tenth spawn remain, hence 2 objects.
  EXPECT_EQ(log.Count("x.OnDestroy"), 9);
  EXPECT_EQ(GetEngine().Objects().size(), 2u);
}

TEST(EngineShutdownTest, DestroysEveryObjectParentsFirst) {
  // Declared outside the block because the callbacks write to it while the engine is being
  // destroyed.
  CallLog log;
  {
    Engine engine;
    GameObject* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>(log, "a");
    engine.CreateGameObject("b", &go->GetTransform())->AddComponent<Recorder>(log, "b");
    GameObject* persistent = engine.CreateGameObject("p");
    persistent->AddComponent<Recorder>(log, "p");
    DontDestroyOnLoad(persistent);
    engine.RunFrames(1);
    log.lines.clear();
  }
  // Scene objects go through both rounds first, and the persistent object follows after them,
  // although it too was alive the whole time.
  EXPECT_EQ(log.Joined(), "a.OnDisable b.OnDisable a.OnDestroy b.OnDestroy p.OnDisable p.OnDestroy");
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

TEST_F(ObjectTest, DontDestroyOnLoadMakesAChildARootKeepingItsWorldPosition) {
  GameObject* parent = Make("parent");
  parent->GetTransform().SetPosition({3, 4, 0});
  GameObject* child = Make("child", parent);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  DontDestroyOnLoad(child);
  EXPECT_EQ(child->GetTransform().Parent(), nullptr);
  EXPECT_EQ(child->SceneIndex(), -1);
  // The parent at (3, 4, 0) plus the local offset (1, 0, 0) gives (4, 4, 0), which must survive
  // the loss of the parent. The scene index -1 shows that the child no longer belongs to a scene.
  EXPECT_EQ(child->GetTransform().Position(), (Vector3{4, 4, 0}));
  EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
}

TEST_F(ObjectTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject* hidden = Make("hidden");
  hidden->SetActive(false);
  GameObject* go = Make("a");
  go->AddComponent<Recorder>(log, "a");
  go->GetTransform().SetParent(&hidden->GetTransform());
  EXPECT_FALSE(go->ActiveInHierarchy());
  EXPECT_EQ(log.Joined(), "a.Awake a.OnEnable a.OnDisable");
  go->GetTransform().SetParent(nullptr);
  // One OnEnable came from AddComponent, the second from leaving the inactive parent; the object's
  // own active flag was never touched.
  EXPECT_EQ(log.Count("a.OnEnable"), 2);
}

class Marker : public Component {};
class Other : public Component {};

TEST_F(ObjectTest, LookupsFindFirstActiveInCreationOrder) {
  // The inactive twin is made first, so a lookup that forgot to check activity would return it.
  // Passing true includes inactive objects and does find it.
  GameObject* inactive = Make("twin");
  auto* hiddenMarker = inactive->AddComponent<Marker>();
  inactive->SetTag("Player");
  inactive->SetActive(false);
  GameObject* active = Make("twin");
  auto* marker = active->AddComponent<Marker>();
  active->SetTag("Player");
  Make("plain")->AddComponent<Other>();

  EXPECT_EQ(FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(FindObjectOfType<Marker>(true), hiddenMarker);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(FindWithTag("Player"), active);
  EXPECT_EQ(Find("twin"), active);
  EXPECT_EQ(Find("nobody"), nullptr);
  // An Other exists on "plain", but this search stays within the object and its children.
  EXPECT_EQ(active->GetComponentInChildren<Other>(), nullptr);
}

class Manager : public Component {
 public:
  static Manager* Instance() { return FindInstance(_instance); }
  // A static outlives each engine, so the test resets it at both ends to keep one test's object
  // from reaching another.
  static inline Ref<Manager> _instance;
};

TEST_F(ObjectTest, InstanceCachesAndSearchesAgainOnceDestroyed) {
  Manager::_instance.Reset();
  EXPECT_EQ(Manager::Instance(), nullptr);
  auto* first = Make("m1")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), first);
  auto* second = Make("m2")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), first) << "a live cache is kept";
  Destroy(first);
  // The cached reference fails as soon as its target is marked, so the search runs again without
  // waiting for the frame to end.
  EXPECT_EQ(Manager::Instance(), second);
  Manager::_instance.Reset();
}

class Popup : public Component {
 public:
  int closes = 0;
  int opens = 0;
  void Close() { ++closes; }
  void Open() { ++opens; }
  std::span<const NamedOperation> Operations() const override {
    // Static because the span only points at the array; a local one would be gone when the caller
    // reads it.
    static const std::array<NamedOperation, 2> kOps{Op<&Popup::Close>("Close"), Op<&Popup::Open>("Open")};
    return kOps;
  }
};

TEST_F(ObjectTest, NamedOperationsCallTheMemberOfThatName) {
  auto* popup = Make("popup")->AddComponent<Popup>();
  EXPECT_TRUE(popup->CallOperation("Close"));
  EXPECT_TRUE(popup->CallOperation("Close"));
  EXPECT_TRUE(popup->CallOperation("Open"));
  EXPECT_EQ(popup->closes, 2);
  EXPECT_EQ(popup->opens, 1);
}

class Counter : public Component {
 public:
  int total = 0;
  void Add(int n) { total += n; }
};

TEST_F(ObjectTest, AWhileAliveCallbackReachesItsTargetUntilTheTargetIsDestroyed) {
  auto* counter = Make("counter")->AddComponent<Counter>();
  // The target can be bound to a member function or to a callable that takes the target as its
  // first argument.
  std::function<void(int)> byMember = WhileAlive(counter, &Counter::Add);
  int seen = 0;
  std::function<void(int)> byFunction = WhileAlive(counter, [&seen](Counter& target, int n) {
    target.Add(n * 10);
    ++seen;
  });
  byMember(2);
  byFunction(3);
  // 2 from the member form plus 3 * 10 from the function form make 32.
  EXPECT_EQ(counter->total, 32) << "both forms pass the callback's argument on";

  // Destroy marks at once; the object stays in memory until the frame ends.
  Destroy(counter);
  byMember(5);
  byFunction(5);
  EXPECT_EQ(counter->total, 32) << "a target marked destroyed is not called";
  RunFrames(1);
  byMember(7);
  byFunction(7);
  // Only the local counter is checked here: once the frame has run, the component is gone and its
  // total may no longer be read.
  EXPECT_EQ(seen, 1) << "a destroyed target is not called, at once or after the frame removed it";
}

// In debug builds the call runs in a child process that must die with the message. In release
// builds it runs in this process, where the inner EXPECT_FALSE checks the answer.
TEST_F(ObjectTest, UnknownNamedOperationIsAProgrammingError) {
  auto* popup = Make("popup")->AddComponent<Popup>();
  // Debug builds stop at the assertion; release builds log and answer false.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(popup->CallOperation("Clsoe")), "no operation 'Clsoe'");
  EXPECT_EQ(popup->closes, 0);
}

}  // namespace
}  // namespace deepdrill::platform
