#pragma once
// UrlLauncher: how a web address reaches the system's browser. The application uses the
// XdgOpenLauncher; a tool or test may install another in its engine (one that records the
// addresses), which goes with that engine.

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
  /// The launcher in use: the one installed in the running engine, else the system's
  /// XdgOpenLauncher.
  static UrlLauncher& Current();
  /// Installs a launcher in the running engine until it ends; nullptr goes back to the
  /// system's. Without an engine running, nothing is installed.
  static void Install(std::shared_ptr<UrlLauncher> launcher);
};

}  // namespace deepdrill::platform
