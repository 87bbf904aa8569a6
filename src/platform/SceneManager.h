#pragma once
// SceneManager: scenes by build index (0 boot, 1 game), each built by a function. A load
// destroys every object that is not persistent (with whatever their OnDisable/OnDestroy
// make outside the persistent set), then runs the builder.

#include <functional>

#include "platform/AsyncLoad.h"

namespace deepdrill::platform {

class Component;

/// Static front of the current engine's scenes.
class SceneManager {
 public:
  /// Builds one scene's objects; runs inside a build scope, so Awake/OnEnable of what it
  /// adds come after it returns.
  using Builder = std::function<void()>;
  /// Told the index of each scene once its objects had Awake/OnEnable, before their Start.
  using LoadedHandler = std::function<void(int sceneIndex)>;

  /// Sets the builder of a build index (replacing an earlier one) for the current engine.
  static void Register(int index, Builder builder);
  /// True when a builder is registered for index.
  static bool IsRegistered(int index);
  /// Loads the scene at step 9 of this frame. An index without a builder is a programming
  /// error: nothing loads.
  static void LoadScene(int index);
  /// Loads the scene in the background: it is built at the end of a later frame and the
  /// handle reports done once its objects exist, already inside the loaded handlers. A later request supersedes it; the
  /// handle then reports done with that load.
  static AsyncLoad LoadSceneAsync(int index);
  /// The index of the scene loaded last (0 before any load).
  static int ActiveSceneIndex();

  /// Adds a listener of finished loads; with an owner it is dropped once the owner is
  /// destroyed. Returns an id for UnsubscribeSceneLoaded.
  static int SubscribeSceneLoaded(LoadedHandler handler, Component* owner = nullptr);
  /// Removes a listener; unknown ids are ignored.
  static void UnsubscribeSceneLoaded(int id);
};

}  // namespace deepdrill::platform
