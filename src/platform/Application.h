#pragma once
// What the game may ask of the application around it: minimise, quit, the device's system
// language, whether the internet is reachable, the version. The window back end (or a test)
// installs the handlers; without one, a request is logged and otherwise ignored. All of it
// but the version is the running engine's: each engine starts with no handler, the
// device's own language and the internet reachable, and with no engine running nothing
// can be changed.

#include <functional>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// Static front of the running engine's application hooks and device facts; safe from any
/// thread. Handlers run on the calling thread.
class Application {
 public:
  /// Installs what Minimize does (the window back end); an empty function removes it.
  static void SetMinimizeHandler(std::function<void()> handler);
  /// Sends the application to the background through the handler; logs one line without one.
  static void Minimize();

  /// Installs what Quit does (the frame loop's owner); an empty function removes it.
  static void SetQuitHandler(std::function<void()> handler);
  /// Asks the application to end through the handler; logs one line without one.
  static void Quit();

  /// The device's language ("English" or "Korean"): the override when set, else the
  /// system locale (Localization::SystemLanguage).
  static std::string SystemLanguage();
  /// Makes the device report this language, as a device set to it would; empty text
  /// returns to the system locale.
  static void SetSystemLanguageOverride(std::string_view language);

  /// False once the device reports no internet (the --offline run); true at start.
  static bool IsInternetReachable();
  /// Sets what IsInternetReachable reports; safe from any thread.
  static void SetInternetReachable(bool reachable);

  /// The build's version text, e.g. "0.1.0".
  static std::string Version();
};

}  // namespace deepdrill::platform
