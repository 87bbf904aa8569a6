/*
 * Decides whether a text is an http or https address and which object opens it. Install and
 * Current share one slot in the running engine's state. Current uses the launcher in that slot,
 * and falls back to one XdgOpenLauncher when the slot is empty or no engine runs.
 */
#include "platform/services/UrlLauncher.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/Engine.h"
#include "platform/services/XdgOpenLauncher.h"

namespace deepdrill::platform {

namespace {

struct InstalledLauncher {
  std::shared_ptr<UrlLauncher> launcher;
};

// The running engine's launcher; with no engine running none is installed or kept.
std::shared_ptr<UrlLauncher>* Installed() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? &engine->FacadeState<InstalledLauncher>().launcher : nullptr;
}

// Only text is lowered, so prefix must be given in lower case. The size test comes first because
// std::equal reads prefix.size() characters of text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

}  // namespace

bool UrlLauncher::IsWebAddress(std::string_view address) {
  std::size_t rest = 0;
  if (StartsWithNoCase(address, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  const bool clean = std::none_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    return byte <= 0x20 || byte == 0x7F;
  });
  // A host must follow: "http:///x" or "https://" alone name nothing.
  return clean && rest < address.size() && address[rest] != '/' && address[rest] != '?' && address[rest] != '#';
}

UrlLauncher& UrlLauncher::Current() {
  if (const std::shared_ptr<UrlLauncher>* installed = Installed(); installed != nullptr && *installed) {
    return **installed;
  }
  static XdgOpenLauncher system;
  return system;
}

void UrlLauncher::Install(std::shared_ptr<UrlLauncher> launcher) {
  if (std::shared_ptr<UrlLauncher>* installed = Installed()) *installed = std::move(launcher);
}

}  // namespace deepdrill::platform
