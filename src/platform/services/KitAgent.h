#pragma once
// KitAgent: the object a services kit keeps its state on. A native SDK lives as long as
// the application; here that is the live engine, so each kit's state sits on one
// persistent object made on first need and a new engine starts the kit afresh.

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

/// The running engine's kit component T; when it has none (or it went) and create is set,
/// a new persistent root object named name carrying T. nullptr otherwise, and with no
/// engine running. Main thread.
template <class T>
T* KitAgent(const char* name, bool create) {
  struct Slot {
    Ref<T> agent;
  };
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  Ref<T>& agent = engine->FacadeState<Slot>().agent;
  if (T* live = agent.Get()) return live;
  if (!create) return nullptr;
  GameObject* holder = engine->CreateGameObject(name);
  // The kit outlives every scene of the run, as a native SDK outlives the game's scenes.
  engine->DontDestroyOnLoad(holder);
  agent = holder->AddComponent<T>();
  return agent.Get();
}

}  // namespace deepdrill::platform
