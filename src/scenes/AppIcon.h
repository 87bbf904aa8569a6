#pragma once
// The program's icon for desktop menus and launchers, drawn by the game's own renderer
// from the drill's rig and the day scene's colours, so it always looks like the game.

#include <filesystem>

namespace deepdrill {

/// The size the build draws the icon at (the hicolor theme's 256x256 folder).
inline constexpr int kAppIconSizePx = 256;

/// Draws the icon, sizePx square with transparent rounded corners, and writes it to file
/// as a PNG; false and one log line when it cannot. Makes and ends its own engine, so no
/// other engine may be alive.
bool DrawAppIcon(const std::filesystem::path& file, int sizePx = kAppIconSizePx);

}  // namespace deepdrill
