#pragma once
// Where the game keeps its files: the store, the backend's file, the logs.

#include <filesystem>

namespace deepdrill::platform {

/// The per-user preference folder (created when missing), e.g. ~/.local/share/deepdrill/.
/// Falls back to ./deepdrill-data when the system offers none.
std::filesystem::path DefaultDataFolder();

}  // namespace deepdrill::platform
