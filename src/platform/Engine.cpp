// Engine: object lifetimes, the frame, scheduled calls and scene loads.
//
// Index
//   [SECTION] Engine lifetime
//   [SECTION] Objects and components
//   [SECTION] Destruction
//   [SECTION] Frame
//   [SECTION] Scheduled calls
//   [SECTION] Scenes
//   [SECTION] Free functions

#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/AudioSystem.h"
#include "platform/CoroutineScheduler.h"
#include "platform/EngineInternal.h"
#include "platform/EventSystem.h"
#include "platform/FocusNavigator.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/TweenEngine.h"

namespace deepdrill::platform {

namespace {

// Objects made by OnDestroy while the engine shuts down are destroyed again, a few rounds at most.
constexpr int kShutdownRounds = 8;
// Cancelled calls wait in the list for the next pass; past this many (and half the list),
// the next Schedule outside a pass clears them so idle stretches without frames stay lean.
constexpr std::size_t kCancelledCallsBeforeCompaction = 64;

// The phase list of each FramePhase bit, by index into Engine::phaseLists_.
constexpr std::uint8_t kPhaseBits[] = {internal::kFixedUpdatePhase, internal::kUpdatePhase,
                                       internal::kLateUpdatePhase};
constexpr int kFixedUpdateList = 0;
constexpr int kUpdateList = 1;
constexpr int kLateUpdateList = 2;

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) CollectTree(child->GetGameObject(), out);
}

}  // namespace

// [SECTION] Engine lifetime

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineConfig config)
    : config_(config),
      tweens_(std::make_unique<TweenEngine>()),
      physics_(std::make_unique<PhysicsWorld>()),
      coroutines_(std::make_unique<CoroutineScheduler>()) {
  if (current_ != nullptr) DEEPDRILL_PROGRAMMING_ERROR("a second Engine was created while one is alive");
  {
    std::lock_guard lock(CurrentMutex());
    current_ = this;
  }
  targetFrameRate_ = config_.targetFrameRate;
  drawEveryFrame_ = !config_.headless;
  Screen::SetSize(config_.screenWidthPx, config_.screenHeightPx);
  lastScreenWidthPx_ = Screen::Width();
  lastScreenHeightPx_ = Screen::Height();
  Random::Seed(config_.seed);
}

Engine::~Engine() {
  // Tweens write into objects: silence them before the objects go.
  tweens_->KillAll();
  DestroyEverything();
  tweens_->KillAll();
  coroutines_.reset();
  tweens_.reset();
  physics_.reset();
  // The facades' state outlives every object, whose last callbacks may still reach it.
  for (auto it = facadeStateOrder_.rbegin(); it != facadeStateOrder_.rend(); ++it) {
    facadeStates_[static_cast<std::size_t>(*it)].reset();
  }
  // Another thread may still hold a shared state: it goes when that thread lets go.
  std::vector<std::shared_ptr<void>> shared;
  {
    std::lock_guard lock(CurrentMutex());
    if (current_ == this) current_ = nullptr;
    shared.swap(sharedFacadeStates_);
  }
}

std::mutex& Engine::CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

int Engine::NextFacadeStateId() {
  static std::atomic<int> next{0};
  return next++;
}

Engine& Engine::Current() {
  assert(current_ != nullptr && "no Engine is alive");
  return *current_;
}

Engine* Engine::CurrentOrNull() { return current_; }

SchedulerClock Engine::Clock() const { return {frameCount_, fixedStepCount_, timeSec_, realtimeSec_}; }

// [SECTION] Objects and components

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* created = objects_.back().get();
  bool goesAtOnce = false;
  if (parent == nullptr) {
    created->sceneIndex_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
  } else {
    created->transform_.parent_ = parent;
    parent->children_.push_back(&created->transform_);
    created->sceneIndex_ = parent->GetGameObject().SceneIndex();
    // Made under a destroyed parent (an OnDestroy building something): it goes with it.
    goesAtOnce = !parent->GetGameObject().IsAlive();
  }
  // Made while a load tears the scene down: it belongs to the scene being left.
  if (leavingScene_ && created->sceneIndex_ != -1) goesAtOnce = true;
  if (goesAtOnce) {
    MarkDestroyed(*created);
    destroyQueue_.push_back(created);
  }
  return created;
}

GameObject* Engine::Instantiate(const std::function<void(GameObject&)>& buildTemplate, Transform* parent,
                                std::string name) {
  BuildScope scope(*this);
  GameObject* root = CreateGameObject(name.empty() ? std::string("GameObject") : std::move(name), parent);
  if (buildTemplate) buildTemplate(*root);
  return root;
}

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }

Engine::BuildScope::~BuildScope() { engine_.EndBuild(); }

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Deliver in creation order; components added by these callbacks run at once (depth 0).
  std::vector<Ref<Component>> queue = std::move(buildQueue_);
  buildQueue_.clear();
  for (const Ref<Component>& ref : queue) {
    if (Component* c = ref.Get()) {
      c->queued_ = false;
      SyncComponent(*c);
    }
  }
}

void Engine::OnComponentAttached(Component& component) {
  components_.push_back(&component);
  component.creationOrder_ = ++componentsAttached_;
  if (!component.owner_->IsAlive()) {
    component.MarkDead();  // added to a destroyed object: it never runs
    removalPending_ = true;
    return;
  }
  if (buildDepth_ > 0) {
    component.queued_ = true;
    buildQueue_.emplace_back(&component);
    return;
  }
  SyncComponent(component);
}

void Engine::SyncComponent(Component& c) {
  if (!c.IsAlive() || c.queued_) return;
  GameObject& owner = *c.owner_;
  if (!c.awoken_ && owner.ActiveInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
    if (!c.IsAlive()) return;
  }
  const bool wanted = c.awoken_ && c.enabled_ && owner.ActiveInHierarchy();
  if (wanted && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    Relist(c);
    if (!c.started_) pendingStart_.emplace_back(&c);
    c.OnEnable();
  } else if (!wanted && c.enabledCalled_) {
    // Sequences and scheduled calls follow the object, not the switch: RefreshHierarchy
    // and destruction stop them.
    c.enabledCalled_ = false;
    Relist(c);
    c.OnDisable();
  }
}

void Engine::Relist(Component& c) {
  // The flags the passes used to test on every component, every pass.
  const bool runs = c.enabledCalled_ && c.started_ && c.IsAlive();
  if (runs == c.inPhaseLists_) return;
  c.inPhaseLists_ = runs;
  const auto byCreation = [](const Component* listed, std::uint64_t order) { return listed->creationOrder_ < order; };
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    if ((c.phases_ & kPhaseBits[phase]) == 0) continue;
    std::vector<Component*>& list = phaseLists_[phase];
    const auto at = std::lower_bound(list.begin(), list.end(), c.creationOrder_, byCreation);
    if (runs) {
      list.insert(at, &c);
    } else if (at != list.end() && *at == &c) {
      list.erase(at);
    }
    ++phaseListChanges_[phase];
  }
}

void Engine::RefreshHierarchy(GameObject& root) {
  // The tree as it stands now: callbacks below may re-parent or switch objects, and may
  // refresh other trees meanwhile, each with a buffer of its own.
  std::vector<GameObject*> tree;
  if (!treeScratch_.empty()) {
    tree = std::move(treeScratch_.back());
    treeScratch_.pop_back();
  }
  tree.clear();
  CollectTree(root, tree);
  for (GameObject* go : tree) {
    if (!go->IsAlive()) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      // Deactivation stops sequences and scheduled calls whether or not OnEnable ran yet
      // (one started in Awake or in a template build), and before OnDisable.
      if (!go->ActiveInHierarchy()) {
        coroutines_->StopAll(c);
        CancelScheduled(c, {}, true);
      }
      SyncComponent(c);
    }
  }
  tree.clear();
  treeScratch_.push_back(std::move(tree));
}

void Engine::DontDestroyOnLoad(GameObject* gameObject) {
  if (gameObject == nullptr || !gameObject->IsAlive()) return;
  if (gameObject->transform_.Parent() != nullptr) gameObject->transform_.SetParent(nullptr, true);
  gameObject->SetSceneIndexInTree(-1);
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  ++applicationPauseChanges_;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->IsAlive() && c->enabledCalled_) c->OnApplicationPause(paused);
  }
}

bool Engine::SetFixedStepPhaseSec(double phaseSec) {
  if (!(phaseSec >= 0.0 && phaseSec < config_.fixedStepSec + kMaxFrameSec)) return false;
  fixedAccumulatorSec_ = phaseSec;
  return true;
}

// [SECTION] Destruction

void Engine::Destroy(GameObject* gameObject) {
  if (gameObject == nullptr || !gameObject->IsAlive()) return;
  MarkDestroyed(*gameObject);
  destroyQueue_.push_back(gameObject);
}

void Engine::Destroy(Component* component) {
  if (component == nullptr || !component->IsAlive()) return;
  MarkDestroyed(*component);
  componentDestroyQueue_.push_back(component);
}

void Engine::MarkDestroyed(GameObject& gameObject) {
  if (!gameObject.IsAlive()) return;
  gameObject.MarkDead();
  removalPending_ = true;
  for (const auto& c : gameObject.components_) MarkDestroyed(*c);
  for (Transform* child : gameObject.transform_.Children()) MarkDestroyed(child->GetGameObject());
}

void Engine::MarkDestroyed(Component& component) {
  if (!component.IsAlive()) return;
  component.MarkDead();
  Relist(component);
  removalPending_ = true;
  coroutines_->StopAll(component);
  CancelScheduled(component, {}, true);
}

void Engine::ProcessDestruction() {
  // Callbacks may destroy more; loop until nothing new was marked.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    std::vector<GameObject*> objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Component* c : components) {
      if (c->destroyDelivered_) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Relist(*c);
        c->OnDisable();
      }
      c->destroyDelivered_ = true;
      if (c->awoken_) c->OnDestroy();
    }
    for (GameObject* go : objects) DeliverDestroyCallbacks(*go);
  }
  SweepRemoved();
}

void Engine::DeliverDestroyCallbacks(GameObject& root) {
  // Parents first: every OnDisable of the tree, then every OnDestroy.
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* go : tree) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.destroyDelivered_ || !c.enabledCalled_) continue;
      c.enabledCalled_ = false;
      Relist(c);
      c.OnDisable();
    }
  }
  for (GameObject* go : tree) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.destroyDelivered_) continue;
      c.destroyDelivered_ = true;
      if (c.awoken_) c.OnDestroy();
    }
  }
}

void Engine::SweepRemoved() {
  if (callPassDepth_ == 0) CompactScheduled();
  // Runs every frame over every object; most frames nothing was destroyed.
  if (!removalPending_) return;
  removalPending_ = false;
  std::erase_if(components_, [](const Component* c) { return !c->IsAlive(); });
  std::erase_if(pendingStart_, [](const Ref<Component>& ref) { return !ref; });
  for (const auto& go : objects_) {
    if (go->IsAlive()) {
      std::erase_if(go->components_, [](const auto& c) { return !c->IsAlive(); });
    } else if (Transform* parent = go->transform_.Parent(); parent != nullptr && parent->GetGameObject().IsAlive()) {
      go->transform_.DetachFromParent();
    }
  }
  // Every removed object's parent is either alive (detached above) or removed with it.
  std::erase_if(objects_, [](const auto& go) { return !go->IsAlive(); });
}

void Engine::DestroyEverything() {
  coroutines_->StopEverything();
  for (int round = 0; round < kShutdownRounds && !objects_.empty(); ++round) {
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
      GameObject* go = objects_[i].get();
      if (go->transform_.Parent() == nullptr) Destroy(go);
    }
    ProcessDestruction();
  }
  // Whatever OnDestroy kept making goes without callbacks.
  for (const auto& go : objects_) MarkDestroyed(*go);
  for (const auto& go : objects_) go->transform_.children_.clear();
  components_.clear();
  for (std::vector<Component*>& list : phaseLists_) list.clear();
  objects_.clear();
  scheduled_.clear();
  liveCallsByOwner_.clear();
  cancelledCallCount_ = 0;
  pendingStart_.clear();
  buildQueue_.clear();
  sceneLoadedListeners_.clear();
}

// [SECTION] Frame

void Engine::RunFrame() { RunFrame(kStepSec); }

int Engine::AdvanceRealTime(double realDtSec, const std::function<bool()>& afterStep) {
  if (inFrame_) {
    DEEPDRILL_PROGRAMMING_ERROR("AdvanceRealTime called from inside a frame");
    return 0;
  }
  if (realDtSec > 0.0) stepAccumulatorSec_ += realDtSec;  // also refuses NaN
  int due = static_cast<int>(std::floor((stepAccumulatorSec_ + kClockSlackSec) / kStepSec));
  if (due > kMaxStepsPerDisplayFrame) {
    // Further behind than one displayed frame may catch up: that time is never played. A
    // longer step instead would carry a fast object through what it should have met.
    due = kMaxStepsPerDisplayFrame;
    stepAccumulatorSec_ = 0.0;
  } else {
    stepAccumulatorSec_ = std::max(0.0, stepAccumulatorSec_ - due * kStepSec);
  }
  int run = 0;
  while (run < due) {
    holdEveryFrameDraw_ = run + 1 < due;
    RunFrame(kStepSec);
    holdEveryFrameDraw_ = false;
    ++run;
    if (afterStep && !afterStep()) break;
  }
  return run;
}

int Engine::RunDisplayFrame(const std::function<bool()>& afterStep) {
  using SteadyClock = std::chrono::steady_clock;
  if (config_.headless) return AdvanceRealTime(kStepSec, afterStep);
  if (!hasLastFrameClock_) {
    hasLastFrameClock_ = true;
    lastFrameClock_ = SteadyClock::now();
    return AdvanceRealTime(kStepSec, afterStep);
  }
  if (targetFrameRate_ > 0) {
    const auto next = lastFrameClock_ + std::chrono::duration_cast<SteadyClock::duration>(
                                            std::chrono::duration<double>(1.0 / targetFrameRate_));
    std::this_thread::sleep_until(next);
  }
  const auto now = SteadyClock::now();
  const double elapsedSec = std::chrono::duration<double>(now - lastFrameClock_).count();
  lastFrameClock_ = now;
  return AdvanceRealTime(elapsedSec, afterStep);
}

void Engine::RunFrame(double unscaledDtSec) {
  if (inFrame_) {
    DEEPDRILL_PROGRAMMING_ERROR("RunFrame called from inside a frame");
    return;
  }
  inFrame_ = true;
  BeginFrameClock(unscaledDtSec);

  // 1. input
  if (inputHook_) inputHook_();
  Input::BeginFrame();
  NotifyScreenResize();
  EventSystem::Process();
  FocusNavigator::Process();
  // 2. fixed steps
  RunFixedSteps();
  // 3. Start, then Update
  RunStartsAndUpdates();
  // 4. sequences due, then scheduled calls due
  coroutines_->ResumeFrame(Clock());
  RunScheduledCalls();
  // 5. tweens
  tweens_->Update(static_cast<float>(deltaSec_),
                  static_cast<float>(std::min(unscaledDeltaSec_, kMaxFrameSec)));
  AudioSystem::AdvanceFrame(unscaledDeltaSec_);
  // 6. LateUpdate
  RunLateUpdates();
  // 7. render
  if (WillDrawThisFrame() && renderHook_) renderHook_();
  drawRequested_ = false;
  // 8. sequences waiting for the end of the frame
  coroutines_->ResumeEndOfFrame(Clock());
  // 9. removal, then a pending scene load
  ProcessDestruction();
  RunPendingSceneLoad();
  inFrame_ = false;
}

void Engine::NotifyScreenResize() {
  if (Screen::Width() == lastScreenWidthPx_ && Screen::Height() == lastScreenHeightPx_) return;
  lastScreenWidthPx_ = Screen::Width();
  lastScreenHeightPx_ = Screen::Height();
  // By index: a component may make objects while it lays itself out again.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->IsAlive() && c->awoken_) c->OnScreenResize();
  }
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

void Engine::RunSeconds(double seconds) {
  const int frames = static_cast<int>(std::ceil(seconds / kHeadlessFrameSec - 1e-6));
  for (int i = 0; i < frames; ++i) RunFrame(kHeadlessFrameSec);
}

void Engine::BeginFrameClock(double unscaledDtSec) {
  if (!(unscaledDtSec > 0.0)) unscaledDtSec = 0.0;  // also refuses NaN
  ++frameCount_;
  unscaledDeltaSec_ = unscaledDtSec;
  realtimeSec_ += unscaledDtSec;
  deltaSec_ = std::min(unscaledDtSec, kMaxFrameSec) * timeScale_;
  timeSec_ += deltaSec_;
  fixedAccumulatorSec_ += deltaSec_;
}

void Engine::RunFixedSteps() {
  const double stepSec = config_.fixedStepSec;
  if (!(stepSec > 0.0)) return;
  inFixedStep_ = true;
  while (fixedAccumulatorSec_ + kClockSlackSec >= stepSec) {
    fixedAccumulatorSec_ -= stepSec;
    ++fixedStepCount_;
    Input::BeginFixedStep();
    RunPhase(kFixedUpdateList, &Component::FixedUpdate);
    coroutines_->ResumeFixedStep(Clock());
  }
  Input::EndFixedSteps();
  inFixedStep_ = false;
}

void Engine::RunStartsAndUpdates() {
  // Starts queued by these Starts run in the same pass; those queued by Update wait a frame.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    if (c == nullptr || c->started_ || !c->enabledCalled_) continue;
    c->started_ = true;
    Relist(*c);
    c->Start();
  }
  pendingStart_.clear();
  RunPhase(kUpdateList, &Component::Update);
}

void Engine::RunLateUpdates() { RunPhase(kLateUpdateList, &Component::LateUpdate); }

void Engine::RunPhase(int phase, void (Component::*callback)()) {
  // Callbacks switch, destroy and make components as the pass goes. The pass keeps the
  // rules of a walk over every component in creation order: each one listed when the walk
  // gets to it runs once, and those made during the pass wait for the next.
  const std::vector<Component*>& list = phaseLists_[phase];
  const std::uint64_t madeBefore = componentsAttached_;
  std::uint64_t changesSeen = phaseListChanges_[phase];
  std::uint64_t lastRun = 0;
  std::size_t next = 0;
  while (true) {
    if (phaseListChanges_[phase] != changesSeen) {
      changesSeen = phaseListChanges_[phase];
      next = static_cast<std::size_t>(
          std::upper_bound(list.begin(), list.end(), lastRun,
                           [](std::uint64_t order, const Component* listed) { return order < listed->creationOrder_; }) -
          list.begin());
    }
    if (next >= list.size()) break;
    Component* c = list[next];
    if (c->creationOrder_ > madeBefore) break;
    lastRun = c->creationOrder_;
    ++next;
    (c->*callback)();
  }
}

// [SECTION] Scheduled calls

void Engine::Schedule(Component& owner, std::string name, double firstSec, double everySec, bool repeating,
                      std::function<void()> fn) {
  auto call = std::make_unique<ScheduledCall>();
  call->owner = &owner;
  call->name = std::move(name);
  call->dueSec = timeSec_ + std::max(0.0, firstSec);
  call->everySec = everySec;
  call->repeating = repeating;
  call->scheduledFrame = frameCount_;
  call->fn = std::move(fn);
  if (callPassDepth_ == 0 && cancelledCallCount_ >= kCancelledCallsBeforeCompaction &&
      cancelledCallCount_ * 2 >= scheduled_.size()) {
    CompactScheduled();
  }
  liveCallsByOwner_[&owner].push_back(call.get());
  scheduled_.push_back(std::move(call));
}

void Engine::RunScheduledCalls() {
  ++callPassDepth_;
  const std::size_t count = scheduled_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ScheduledCall& call = *scheduled_[i];
    // A repeating call catches up when a frame spans several periods, so counts follow game time.
    while (!call.cancelled && call.scheduledFrame < frameCount_ && timeSec_ + kClockSlackSec >= call.dueSec) {
      if (!call.repeating) {
        call.cancelled = true;  // before the call: IsInvoking reads false inside it
        ++cancelledCallCount_;
        DropFromOwnerIndex(call);
      } else if (call.everySec > 0.0) {
        call.dueSec += call.everySec;
      } else {
        call.dueSec = timeSec_;  // no period: once per frame
        call.scheduledFrame = frameCount_;
      }
      call.fn();
    }
  }
  --callPassDepth_;
  if (callPassDepth_ == 0) CompactScheduled();
}

void Engine::CompactScheduled() {
  // Every cancel is counted, so with none there is nothing to drop (this runs every frame).
  if (cancelledCallCount_ == 0) return;
  std::erase_if(scheduled_, [](const auto& call) { return call->cancelled; });
  cancelledCallCount_ = 0;
}

void Engine::CancelScheduled(const Component& owner, std::string_view name, bool allNames) {
  const auto found = liveCallsByOwner_.find(&owner);
  if (found == liveCallsByOwner_.end()) return;
  std::vector<ScheduledCall*>& calls = found->second;
  const std::size_t before = calls.size();
  std::erase_if(calls, [&](ScheduledCall* call) {
    if (!allNames && call->name != name) return false;
    call->cancelled = true;
    return true;
  });
  cancelledCallCount_ += before - calls.size();
  // A live owner keeps its (empty) entry: a pooled object schedules again on its next use.
  if (calls.empty() && !owner.IsAlive()) liveCallsByOwner_.erase(found);
}

void Engine::ForgetScheduled(const Component& owner) {
  CancelScheduled(owner, {}, true);
  liveCallsByOwner_.erase(&owner);
}

void Engine::DropFromOwnerIndex(const ScheduledCall& call) {
  const auto found = liveCallsByOwner_.find(call.owner);
  if (found == liveCallsByOwner_.end()) return;
  std::vector<ScheduledCall*>& calls = found->second;
  calls.erase(std::remove(calls.begin(), calls.end(), &call), calls.end());
  if (calls.empty() && !call.owner->IsAlive()) liveCallsByOwner_.erase(found);
}

bool Engine::IsScheduled(const Component& owner, std::string_view name) const {
  const auto found = liveCallsByOwner_.find(&owner);
  if (found == liveCallsByOwner_.end()) return false;
  // Every call in the index is still due some time: none is cancelled.
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](const ScheduledCall* call) { return call->name == name; });
}

// [SECTION] Scenes

void Engine::RunPendingSceneLoad() {
  if (pendingScene_ < 0) return;
  if (pendingSceneIsAsync_ && frameCount_ <= pendingSceneFrame_) {
    // A background load spans at least one frame; it is half way at the end of the first.
    for (const auto& state : pendingAsync_) state->progress = std::max(state->progress, 0.5f);
    return;
  }
  LoadSceneNow(pendingScene_);
}

void Engine::LoadSceneNow(int index) {
  pendingScene_ = -1;
  pendingSceneIsAsync_ = false;
  std::vector<std::shared_ptr<AsyncLoad::State>> waiting = std::move(pendingAsync_);
  pendingAsync_.clear();

  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count; ++i) {
    GameObject* go = objects_[i].get();
    if (go->transform_.Parent() == nullptr && go->SceneIndex() != -1) Destroy(go);
  }
  leavingScene_ = true;
  ProcessDestruction();
  leavingScene_ = false;

  activeScene_ = index;
  const auto builder = sceneBuilders_.find(index);
  if (builder != sceneBuilders_.end()) {
    const std::function<void()> build = builder->second;  // a builder may register scenes
    BuildScope scope(*this);
    buildingScene_ = index;
    build();
    buildingScene_ = -1;
  }

  // Done before the listeners hear of it: a handler may read the handle.
  for (const auto& state : waiting) {
    state->progress = 1.0f;
    state->done = true;
  }

  // Listeners may come and go while being told; each one present when its turn comes hears it.
  std::vector<int> ids;
  for (const auto& listener : sceneLoadedListeners_) ids.push_back(listener.id);
  for (int id : ids) {
    auto it = std::find_if(sceneLoadedListeners_.begin(), sceneLoadedListeners_.end(),
                           [id](const SceneLoadedListener& l) { return l.id == id; });
    if (it == sceneLoadedListeners_.end() || (it->owned && !it->owner)) continue;
    const std::function<void(int)> handler = it->handler;
    handler(index);
  }
  std::erase_if(sceneLoadedListeners_, [](const SceneLoadedListener& l) { return l.owned && !l.owner; });
}

// [SECTION] Free functions

void Destroy(GameObject* gameObject) { Engine::Current().Destroy(gameObject); }

void Destroy(Component* component) { Engine::Current().Destroy(component); }

void DontDestroyOnLoad(GameObject* gameObject) { Engine::Current().DontDestroyOnLoad(gameObject); }

GameObject* FindWithTag(std::string_view tag) {
  for (const auto& go : Engine::Current().Objects()) {
    if (go->IsAlive() && go->CompareTag(tag) && go->ActiveInHierarchy()) return go.get();
  }
  return nullptr;
}

GameObject* Find(std::string_view name) {
  for (const auto& go : Engine::Current().Objects()) {
    if (go->IsAlive() && go->Name() == name && go->ActiveInHierarchy()) return go.get();
  }
  return nullptr;
}

}  // namespace deepdrill::platform
