#pragma once
// UrlLauncher: how a web address reaches the system's browser. The application uses the
// XdgOpenLauncher; a tool or test may install another (one that records the addresses).

#include <memory>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// Opens web addresses outside the game. Main thread.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;

  /// Hands address (already checked by IsWebAddress) to the browser; false when it could
  /// not be started.
  virtual bool Open(const std::string& address) = 0;

  /// True for an absolute http or https address: the scheme in any case, "://", a host,
  /// and no spaces or control characters anywhere.
  static bool IsWebAddress(std::string_view address);
  /// The launcher in use: the installed one, else the system's XdgOpenLauncher.
  static UrlLauncher& Current();
  /// Installs a launcher; nullptr goes back to the system's.
  static void Install(std::shared_ptr<UrlLauncher> launcher);
};

}  // namespace deepdrill::platform
