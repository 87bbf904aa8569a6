#pragma once
// XdgOpenLauncher: opens a web address in the desktop's default browser by starting
// xdg-open with the address as its one argument, without a shell, so no character of the
// address can be read as a command.

#include <string>

#include "platform/services/UrlLauncher.h"

namespace deepdrill::platform {

/// The system's launcher on a Linux desktop.
class XdgOpenLauncher final : public UrlLauncher {
 public:
  /// The program started, looked up on PATH.
  static constexpr const char* kProgram = "xdg-open";

  /// Starts kProgram with address (refused, one log line, unless IsWebAddress); its exit
  /// is collected on a background thread. False when it could not be started.
  bool Open(const std::string& address) override;
};

}  // namespace deepdrill::platform
