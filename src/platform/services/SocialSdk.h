#pragma once
// The social network's SDK as this build has it: the game only starts it and reports app
// activations. It behaves like the real one as far as the game can tell (initialisation
// completes on the next frame, pauses and resumes reach the visibility handler) and needs
// no network.

#include <functional>

#include "platform/Component.h"
#include "platform/Coroutine.h"

namespace deepdrill::platform {

/// Static front of the SDK. Its state lives on one persistent object of the live engine, so
/// it lasts exactly one application run (a new engine starts uninitialised).
class SocialSdk final : public Component {
 public:
  /// Called once an Init completed; IsInitialized() tells whether it succeeded.
  using InitCompleteHandler = std::function<void()>;
  /// Told false when the game is hidden (the application paused), true when it shows again.
  using VisibilityHandler = std::function<void(bool isGameShown)>;

  /// True once an Init of this application run completed.
  static bool IsInitialized();
  /// Starts the SDK: on the next frame the flag is set and onInitComplete called. From the
  /// call on, onVisibilityChange (replacing an earlier one) hears every pause and resume.
  /// Without a live engine nothing happens (one log line).
  static void Init(InitCompleteHandler onInitComplete, VisibilityHandler onVisibilityChange);
  /// Reports one app activation (one log line) once initialised; before that it is refused
  /// with a warning, as the real SDK does.
  static void ActivateApp();
  /// App activations reported in this application run.
  static int ActivationCount();

  /// Forwards pauses and resumes to the visibility handler.
  void OnApplicationPause(bool paused) override;

 private:
  // The SDK's object in the live engine, made on first need when create is set.
  static SocialSdk* Agent(bool create);
  Coroutine CompleteInit(InitCompleteHandler onInitComplete);


  bool initialized_ = false;
  int activations_ = 0;
  VisibilityHandler onVisibilityChange_;
};

}  // namespace deepdrill::platform
