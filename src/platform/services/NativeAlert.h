#pragma once
// NativeAlert: the device's system alert as the mobile services kit shows it: a title, a
// message and one dismiss button ("AlertOk").

#include <string>

namespace deepdrill::platform {

class GameObject;

/// Shows alerts over the game; main thread, a live engine.
class NativeAlert {
 public:
  NativeAlert() = delete;

  /// Name of the dismiss button.
  static constexpr const char* kOkButtonName = "AlertOk";

  /// Puts up an alert with title and message; the dismiss button closes it. Returns its
  /// overlay object (nullptr without an engine).
  static GameObject* Show(std::string title, std::string message);
};

}  // namespace deepdrill::platform
