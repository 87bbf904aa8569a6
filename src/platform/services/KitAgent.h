#pragma once
// KitAgent: the object a services kit keeps its state on. A native SDK lives as long as
// the application; here that is the live engine, so each kit's state sits on one
// persistent object made on first need and a new engine starts the kit afresh.

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

/// The kit component T cached in cache; when none and create is set (and an engine runs),
/// a new persistent root object named name carrying T. nullptr otherwise.
template <class T>
T* KitAgent(Ref<T>& cache, const char* name, bool create) {
  if (T* agent = cache.Get()) return agent;
  if (!create || Engine::CurrentOrNull() == nullptr) return nullptr;
  GameObject* holder = Engine::Current().CreateGameObject(name);
  Engine::Current().DontDestroyOnLoad(holder);
  cache = holder->AddComponent<T>();
  return cache.Get();
}

}  // namespace deepdrill::platform
