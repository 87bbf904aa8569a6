#include "platform/ProgramFolder.h"

#include <SDL.h>

#include <system_error>

namespace deepdrill::platform {

std::filesystem::path ProgramFolder() {
  // SDL reads the program's own path (/proc/self/exe on Linux), not the working folder.
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  const std::filesystem::path folder(base);
  SDL_free(base);
  // The base path ends in a separator; without it parent_path() and == compare plainly.
  return folder.has_filename() ? folder : folder.parent_path();
}

std::filesystem::path ProgramDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& installed) {
  if (programFolder.empty()) return {};
  std::error_code ec;
  const std::filesystem::path beside = programFolder / "data";
  if (std::filesystem::is_directory(beside, ec)) return beside.lexically_normal();
  if (installed.empty()) return {};
  // "/usr/bin/" and "/usr/bin" name the same folder: lexically_normal folds "bin/../share"
  // either way, and a message naming the folder reads plainly.
  const std::filesystem::path there = (programFolder / installed).lexically_normal();
  if (std::filesystem::is_directory(there, ec)) return there;
  return {};
}

std::filesystem::path ProgramDataFolder(const std::filesystem::path& installed) {
  return ProgramDataFolder(ProgramFolder(), installed);
}

}  // namespace deepdrill::platform
