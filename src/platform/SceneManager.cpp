/*
 * Keeps scene requests and load listeners as state on the current engine, so every call needs an
 * engine in place. The load methods build nothing: they write one pending slot that the engine
 * acts on later in its frame, and a later request overwrites an earlier one. Asynchronous requests
 * also leave a shared state behind, through which the caller's handle learns of the result.
 */
#include "platform/SceneManager.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/EngineInternal.h"

namespace deepdrill::platform {

void SceneManager::Register(int index, Builder builder) { Engine::Current().sceneBuilders_[index] = std::move(builder); }

bool SceneManager::IsRegistered(int index) { return Engine::Current().sceneBuilders_.count(index) > 0; }

void SceneManager::LoadScene(int index) {
  Engine& engine = Engine::Current();
  if (!IsRegistered(index)) {
    DEEPDRILL_PROGRAMMING_ERROR("LoadScene: no scene with build index " + std::to_string(index));
    return;
  }
  engine.pendingScene_ = index;
  engine.pendingSceneIsAsync_ = false;
}

AsyncLoad SceneManager::LoadSceneAsync(int index) {
  Engine& engine = Engine::Current();
  // Shared by the returned handle and the engine's list, so what the engine writes shows up in the
  // handle.
  auto state = std::make_shared<AsyncLoad::State>();
  state->sceneIndex = index;
  if (!IsRegistered(index)) {
    DEEPDRILL_PROGRAMMING_ERROR("LoadSceneAsync: no scene with build index " + std::to_string(index));
    state->done = true;  // nothing will load; a caller waiting for done must not hang
    state->progress = 1.0f;
    return AsyncLoad(state);
  }
  // Appended, not replaced: the handle of a superseded request stays listed and can still be
  // finished.
  engine.pendingAsync_.push_back(state);
  engine.pendingScene_ = index;
  engine.pendingSceneIsAsync_ = true;
  engine.pendingSceneFrame_ = engine.frameCount_;
  return AsyncLoad(state);
}

int SceneManager::ActiveSceneIndex() { return Engine::Current().activeScene_; }

int SceneManager::SubscribeSceneLoaded(LoadedHandler handler, Component* owner) {
  Engine& engine = Engine::Current();
  Engine::SceneLoadedListener listener;
  listener.id = engine.nextListenerId_++;
  listener.handler = std::move(handler);
  // Recorded apart from the pointer, so a listener without an owner can be told from one whose
  // owner is gone.
  listener.owned = owner != nullptr;
  listener.owner = owner;
  engine.sceneLoadedListeners_.push_back(std::move(listener));
  return engine.sceneLoadedListeners_.back().id;
}

void SceneManager::UnsubscribeSceneLoaded(int id) {
  std::erase_if(Engine::Current().sceneLoadedListeners_,
                [id](const Engine::SceneLoadedListener& l) { return l.id == id; });
}

}  // namespace deepdrill::platform
