#include "platform/DataFolder.h"

#include <SDL.h>

namespace deepdrill::platform {

std::filesystem::path DefaultDataFolder() {
  // An empty organisation keeps the folder at the top of the user's data folder.
  if (char* pref = SDL_GetPrefPath("", "deepdrill")) {
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
  }
  std::filesystem::path fallback = std::filesystem::current_path() / "deepdrill-data";
  std::error_code ec;
  std::filesystem::create_directories(fallback, ec);
  return fallback;
}

}  // namespace deepdrill::platform
