#pragma once
// AsyncLoad: the handle of a scene load running in the background.

#include <memory>

namespace deepdrill::platform {

/// Progress of one SceneManager::LoadSceneAsync; cheap to copy, every copy sees the same
/// load. An empty handle reads as done.
class AsyncLoad {
 public:
  /// Shared between the handle and the engine that performs the load.
  struct State {
    int sceneIndex = -1;
    float progress = 0.0f;
    bool done = false;
  };

  AsyncLoad() = default;
  explicit AsyncLoad(std::shared_ptr<State> state) : state_(std::move(state)) {}

  /// True once the scene's objects exist and have had Awake/OnEnable.
  bool IsDone() const { return !state_ || state_->done; }
  /// 0 while waiting, 1 once done.
  float Progress() const { return state_ ? state_->progress : 1.0f; }
  /// The build index being loaded, or -1 for an empty handle.
  int SceneIndex() const { return state_ ? state_->sceneIndex : -1; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace deepdrill::platform
