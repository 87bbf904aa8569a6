#pragma once
// Engine: the one engine context. It owns every object, runs the frame and holds the
// clock, the sequences, the scheduled calls, the tweens and the physics registry.
//
// Index
//   [SECTION] Configuration
//   [SECTION] Engine
//   [SECTION] Facade state
//   [SECTION] Free functions (Destroy, lookups)
//
// Frame order (RunFrame):
//   1 input (and a changed screen size told to every component); 2 fixed steps (FixedUpdate of all, then sequences waiting for a fixed step);
//   3 Start of components enabled since the last frame, then Update of all; 4 sequences
//   waiting for a frame, seconds or a condition, then scheduled calls; 5 tweens;
//   6 LateUpdate; 7 render; 8 sequences waiting for the end of the frame; 9 removal of
//   destroyed objects, then a pending scene load.
// FixedUpdate, Update and LateUpdate reach only active, enabled components that had Start,
// in creation order; a component enabled during a frame's Updates or later starts in the
// next frame. One switched on during a pass runs in it when the pass has not reached it yet;
// one made during a pass waits for the next.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/AsyncLoad.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

class TweenEngine;
class PhysicsWorld;
class CoroutineScheduler;
struct SchedulerClock;

// [SECTION] Configuration

/// How an Engine starts; every field has the game's default.
struct EngineConfig {
  /// No window: simulated clock (every frame 1/60 s), no drawing unless asked.
  bool headless = true;
  /// Screen size in pixels and density at start.
  int screenWidthPx = 720;
  int screenHeightPx = 1280;
  float dpi = 320.0f;
  /// Game time between two fixed steps.
  double fixedStepSec = 0.02;
  /// Frames per second the window loop aims for.
  double targetFrameRate = 60.0;
  /// Seed of the game-wide random generator, set when the engine starts.
  std::uint64_t seed = 0;
};

// [SECTION] Engine

/// The one engine context; exactly one exists at a time (tests make one per test).
/// Destroying it destroys every object (OnDisable, then OnDestroy, parents first).
class Engine {
 public:
  /// One game step: the length of every frame the engine runs of its own accord, headless
  /// and in a window alike, so the game plays the same at any display rate.
  static constexpr double kStepSec = 1.0 / 60.0;
  /// Simulated length of every headless frame: one step.
  static constexpr double kHeadlessFrameSec = kStepSec;
  /// Most steps one displayed frame runs; real time beyond them is dropped.
  static constexpr int kMaxStepsPerDisplayFrame = 4;
  /// Longest frame the clock accepts; longer frames count as this much.
  static constexpr double kMaxFrameSec = 1.0 / 3.0;

  /// Starts the engine, makes it current and seeds the game-wide random generator;
  /// another live Engine is a programming error.
  explicit Engine(EngineConfig config = {});
  /// Destroys every object, then the tweens and the physics registry.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The live engine; asserts that one exists.
  static Engine& Current();
  /// The live engine, or nullptr.
  static Engine* CurrentOrNull();

  /// The configuration the engine started with.
  const EngineConfig& Config() const { return config_; }
  /// True when running without a window.
  bool Headless() const { return config_.headless; }

  // Objects ---------------------------------------------------------------------------

  /// A new active object under parent (nullptr: a root of the active scene). A child
  /// belongs to its parent's scene; a root to the scene being built, else the active one.
  /// One made under a destroyed parent, or outside the persistent set while a load tears
  /// the scene down, is destroyed at once (it never gets Awake).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Builds a live copy of a template (root and tree) in one build scope: Awake/OnEnable
  /// of everything it adds run after the template returns, in creation order.
  GameObject* Instantiate(const std::function<void(GameObject&)>& buildTemplate, Transform* parent = nullptr,
                          std::string name = "");
  /// Marks the object and everything below it destroyed at once (Refs read none, lookups
  /// skip it, its sequences and scheduled calls stop); removal happens at step 9 with
  /// OnDisable then OnDestroy, parents first. nullptr or already destroyed: nothing.
  void Destroy(GameObject* gameObject);
  /// Marks one component destroyed at once; OnDisable/OnDestroy and removal at step 9.
  void Destroy(Component* component);
  /// Keeps a root object and its tree across scene loads (a child is made a root first).
  void DontDestroyOnLoad(GameObject* gameObject);
  /// Every object not yet removed, in creation order; includes ones marked destroyed.
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  /// True while a template or scene builder is running (Awake/OnEnable are held back).
  bool IsBuilding() const { return buildDepth_ > 0; }

  /// Holds Awake/OnEnable of every component added while alive; the outermost scope
  /// delivers them on exit, in creation order, once authored values are in place.
  class BuildScope {
   public:
    /// Opens a scope on engine.
    explicit BuildScope(Engine& engine);
    /// Closes it; the outermost one delivers the held callbacks.
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // Frames ----------------------------------------------------------------------------

  /// One frame of exactly one step (kStepSec), headless or not.
  void RunFrame();
  /// One frame lasting unscaledDtSec of real time (capped at kMaxFrameSec for game time).
  /// Calling it from inside a frame is a programming error.
  void RunFrame(double unscaledDtSec);
  /// Feeds realDtSec of real time (a displayed frame's length) to the window's step clock
  /// and runs the steps now due, each a RunFrame() of exactly kStepSec, at most
  /// kMaxStepsPerDisplayFrame: after a stall the game falls behind rather than take a longer
  /// step. While every frame draws, only the last step draws (a requested draw still draws
  /// its own step). afterStep, when given, runs after each step; false ends this call's
  /// steps. Returns the steps run: 0 while less than a step is due.
  int AdvanceRealTime(double realDtSec, const std::function<bool()>& afterStep = {});
  /// One displayed frame of a window: waits for the target frame rate, then AdvanceRealTime
  /// with the real time since the last displayed frame (the first one runs one step).
  /// Headless there is no real clock: one step.
  int RunDisplayFrame(const std::function<bool()>& afterStep = {});
  /// n frames of RunFrame().
  void RunFrames(int n);
  /// Whole headless-length frames until at least seconds of real time have passed.
  void RunSeconds(double seconds);

  /// Called at step 7 of every frame that draws.
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  /// Called at step 1 to feed Input for the frame.
  void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
  /// Makes the current frame draw (the next one when asked after its step 7).
  void RequestDraw() { drawRequested_ = true; }
  /// Draw every frame (default with a window) or only when asked (default headless).
  void SetDrawEveryFrame(bool drawEveryFrame) { drawEveryFrame_ = drawEveryFrame; }
  /// True when every frame draws.
  bool DrawEveryFrame() const { return drawEveryFrame_; }
  /// True when the current frame's step 7 will call the render hook.
  bool WillDrawThisFrame() const { return (drawEveryFrame_ && !holdEveryFrameDraw_) || drawRequested_; }

  /// Frames per second the window loop aims for; 0 or less: no pacing.
  double TargetFrameRate() const { return targetFrameRate_; }
  /// Sets the rate RunFrame() paces a window to.
  void SetTargetFrameRate(double framesPerSec) { targetFrameRate_ = framesPerSec; }

  /// Tells every active and enabled component the application paused or resumed.
  void SetApplicationPaused(bool paused);
  /// The last state given to SetApplicationPaused.
  bool ApplicationPaused() const { return applicationPaused_; }
  /// How often SetApplicationPaused has changed the state since the engine started.
  std::int64_t ApplicationPauseChanges() const { return applicationPauseChanges_; }

  /// Game time gathered towards the next fixed step, in seconds (below one fixed step
  /// between frames; inside a frame before its fixed steps, the frame's time is in it too):
  /// with the time of the frames to come it decides which frames run fixed steps.
  double FixedStepPhaseSec() const { return fixedAccumulatorSec_; }
  /// Sets that time (a run started again where it once started); a value below 0, from a
  /// fixed step plus the longest frame on, or not a number is refused: false, nothing changed.
  bool SetFixedStepPhaseSec(double phaseSec);

  /// The tween engine driven at step 5.
  TweenEngine& Tweens() { return *tweens_; }
  /// The collider registry answering physics queries.
  PhysicsWorld& Physics() { return *physics_; }

  /// This engine's one T, made (value-initialised) on first use: where a static facade keeps
  /// what it holds for one application run, so a new engine starts it afresh. Destroyed
  /// with the engine after every object, the last made first. Main thread.
  template <class T>
  T& FacadeState();
  /// The running engine's one T for a facade that other threads reach too: made on first
  /// use; the engine lets go of it when it ends, and it goes once no caller holds it any
  /// more. nullptr with no engine running. Any thread; T's constructor must not ask for
  /// shared state itself.
  template <class T>
  static std::shared_ptr<T> SharedFacadeState();

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend class Time;
  friend class SceneManager;

  struct ScheduledCall {
    Component* owner = nullptr;
    std::string name;
    double dueSec = 0.0;
    double everySec = 0.0;
    bool repeating = false;
    std::int64_t scheduledFrame = 0;
    bool cancelled = false;
    std::function<void()> fn;
  };
  struct SceneLoadedListener {
    int id = 0;
    std::function<void(int)> handler;
    bool owned = false;
    Ref<Component> owner;
  };

  // Lifecycle
  void OnComponentAttached(Component& component);
  void SyncComponent(Component& component);
  void RefreshHierarchy(GameObject& root);
  void MarkDestroyed(GameObject& gameObject);
  void MarkDestroyed(Component& component);
  void ProcessDestruction();
  void DeliverDestroyCallbacks(GameObject& root);
  void SweepRemoved();
  void EndBuild();
  void DestroyEverything();

  // Frame steps
  void BeginFrameClock(double unscaledDtSec);
  void RunFixedSteps();
  void RunStartsAndUpdates();
  void RunScheduledCalls();
  void RunLateUpdates();
  void RunPhase(int phase, void (Component::*callback)());
  void Relist(Component& component);
  void RunPendingSceneLoad();
  void NotifyScreenResize();
  void LoadSceneNow(int index);

  // Scheduled calls and sequences
  void Schedule(Component& owner, std::string name, double firstSec, double everySec, bool repeating,
                std::function<void()> fn);
  void CancelScheduled(const Component& owner, std::string_view name, bool allNames);
  bool IsScheduled(const Component& owner, std::string_view name) const;
  void ForgetScheduled(const Component& owner);
  void DropFromOwnerIndex(const ScheduledCall& call);
  void CompactScheduled();
  SchedulerClock Clock() const;

  static Engine* current_;
  static int NextFacadeStateId();
  // Guards current_ against other threads (the main thread reads it freely, being the only
  // one that changes it) and every engine's shared facade state.
  static std::mutex& CurrentMutex();

  // Facade state by id (see FacadeState), and the ids in the order they were made.
  std::vector<std::shared_ptr<void>> facadeStates_;
  std::vector<int> facadeStateOrder_;
  std::vector<std::shared_ptr<void>> sharedFacadeStates_;  // by id, under CurrentMutex()

  EngineConfig config_;
  std::unique_ptr<TweenEngine> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<CoroutineScheduler> coroutines_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; dead entries go at step 9
  std::uint64_t componentsAttached_ = 0;
  // Per phase, the components that run in it now (alive, OnEnable delivered, started, and
  // of a class that has the phase), in creation order. Most components of a busy shaft sit
  // in pools or have no per-frame work; a pass must not walk them.
  static constexpr int kPhaseCount = 3;
  std::vector<Component*> phaseLists_[kPhaseCount];
  std::uint64_t phaseListChanges_[kPhaseCount] = {};  // a pass re-finds its place on a change
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> buildQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::unique_ptr<ScheduledCall>> scheduled_;  // start order; cancelled ones linger
  // The calls not yet cancelled, per owner: pooled objects switch often, and each switch
  // must not walk every call of the game.
  std::unordered_map<const Component*, std::vector<ScheduledCall*>> liveCallsByOwner_;
  std::size_t cancelledCallCount_ = 0;  // cancelled entries still in scheduled_
  bool removalPending_ = false;         // something was destroyed since the last sweep
  // Spare buffers for RefreshHierarchy's tree snapshots; callbacks may nest refreshes.
  std::vector<std::vector<GameObject*>> treeScratch_;
  int buildDepth_ = 0;
  int buildingScene_ = -1;
  bool leavingScene_ = false;  // a load is destroying the scene's objects
  int callPassDepth_ = 0;
  bool inFrame_ = false;

  // Clock
  double timeSec_ = 0.0;
  double deltaSec_ = 0.0;
  double unscaledDeltaSec_ = 0.0;
  double realtimeSec_ = 0.0;
  double timeScale_ = 1.0;
  double fixedAccumulatorSec_ = 0.0;
  std::int64_t frameCount_ = 0;
  std::int64_t fixedStepCount_ = 0;
  bool inFixedStep_ = false;
  double targetFrameRate_ = 60.0;
  bool hasLastFrameClock_ = false;
  std::chrono::steady_clock::time_point lastFrameClock_;
  double stepAccumulatorSec_ = 0.0;  // real time fed to the window's steps, not yet run

  // Hooks and drawing
  std::function<void()> renderHook_;
  std::function<void()> inputHook_;
  bool drawEveryFrame_ = false;
  bool drawRequested_ = false;
  bool holdEveryFrameDraw_ = false;  // a step before the last of a displayed frame
  bool applicationPaused_ = false;
  std::int64_t applicationPauseChanges_ = 0;
  int lastScreenWidthPx_ = 0;  // the size the components were last told of
  int lastScreenHeightPx_ = 0;

  // Scenes
  std::map<int, std::function<void()>> sceneBuilders_;
  int activeScene_ = 0;
  int pendingScene_ = -1;
  bool pendingSceneIsAsync_ = false;
  std::vector<std::shared_ptr<AsyncLoad::State>> pendingAsync_;
  std::int64_t pendingSceneFrame_ = 0;
  std::vector<SceneLoadedListener> sceneLoadedListeners_;
  int nextListenerId_ = 1;
};

// [SECTION] Facade state

template <class T>
T& Engine::FacadeState() {
  static const int id = NextFacadeStateId();
  const auto index = static_cast<std::size_t>(id);
  if (index < facadeStates_.size() && facadeStates_[index]) return *static_cast<T*>(facadeStates_[index].get());
  // Made before the slot is taken: a state may ask for another one while it is made.
  std::shared_ptr<void> made = std::make_shared<T>();
  if (index >= facadeStates_.size()) facadeStates_.resize(index + 1);
  facadeStates_[index] = std::move(made);
  facadeStateOrder_.push_back(id);
  return *static_cast<T*>(facadeStates_[index].get());
}

template <class T>
std::shared_ptr<T> Engine::SharedFacadeState() {
  static const int id = NextFacadeStateId();
  const auto index = static_cast<std::size_t>(id);
  std::lock_guard lock(CurrentMutex());
  if (current_ == nullptr) return nullptr;
  std::vector<std::shared_ptr<void>>& slots = current_->sharedFacadeStates_;
  if (index >= slots.size()) slots.resize(index + 1);
  if (!slots[index]) slots[index] = std::make_shared<T>();
  return std::static_pointer_cast<T>(slots[index]);
}

// [SECTION] Free functions (Destroy, lookups)

/// Engine::Current().Destroy(gameObject).
void Destroy(GameObject* gameObject);
/// Engine::Current().Destroy(component).
void Destroy(Component* component);
/// Engine::Current().DontDestroyOnLoad(gameObject).
void DontDestroyOnLoad(GameObject* gameObject);
/// The first live object with this tag that is active in the hierarchy, in creation order.
GameObject* FindWithTag(std::string_view tag);
/// The first live object with this name that is active in the hierarchy, in creation order.
GameObject* Find(std::string_view name);

/// The first component of type T on a live object (active in the hierarchy unless
/// includeInactive), objects in creation order, loaded scenes and persistent objects alike.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (const auto& go : Engine::Current().Objects()) {
    if (!go->IsAlive() || (!includeInactive && !go->ActiveInHierarchy())) continue;
    if (T* found = go->template GetComponent<T>()) return found;
  }
  return nullptr;
}

/// Every component of type T on live objects (active in the hierarchy unless
/// includeInactive), objects in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (const auto& go : Engine::Current().Objects()) {
    if (!go->IsAlive() || (!includeInactive && !go->ActiveInHierarchy())) continue;
    for (const auto& c : go->Components()) {
      if (auto* t = ComponentCast<T>(c.get()); t != nullptr && c->IsAlive()) out.push_back(t);
    }
  }
  return out;
}

}  // namespace deepdrill::platform
