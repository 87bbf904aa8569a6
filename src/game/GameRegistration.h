#pragma once
// What the game tells the engine about itself: the name of its folder in the player's data
// folder, the physics layers its objects sit on, the products its store sells, and the terms
// the services' overlays are captioned with. The engine knows none of them on its own.

#include <filesystem>
#include <string_view>
#include <vector>

#include "game/GameLayers.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/StoreKit.h"

namespace deepdrill {

/// The game's folder in the player's data folder, e.g. ~/.local/share/deepdrill/.
inline constexpr std::string_view kPlayerFolderName = "deepdrill";

/// The player's data folder of the game (the store, the online service's file, the logs).
std::filesystem::path PlayerDataFolder();

/// The store's catalogue: the one consumable the game sells, "Revive".
std::vector<platform::StoreProduct> GameStoreCatalogue();

/// The term of each caption of the services' overlays.
platform::ServiceCaptions GameServiceCaptions();

/// Tells the current engine the game's layer names, its store catalogue and its overlay
/// captions; the program calls it (through RegisterGameScenes) once its engine is up.
void RegisterGameWithEngine();

}  // namespace deepdrill
