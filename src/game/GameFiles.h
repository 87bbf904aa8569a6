#pragma once
// The files the game reads at start-up and never writes: its term table, and the typeface
// its text is drawn in. They travel with the program: "data" beside it in a build tree,
// the install's data folder (<prefix>/share/deepdrill) after an install.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Localization.h"

namespace deepdrill {

/// The game's read-only data folder for the running program; empty when it has none.
std::filesystem::path GameDataFolder();

/// Where GameDataFolder() looks, for a message when it finds nothing.
std::string GameDataFolderPlaces();

/// The term table in the game's data folder; empty when there is no data folder.
std::filesystem::path GameTermFile();

/// Reads the term table from GameTermFile(); none and one log line when it is missing or
/// damaged.
std::optional<platform::TermTable> ReadGameTerms();

/// Reads the term table and gives it to the current engine; false and one log line when it
/// is missing or damaged (the table used before stays).
bool LoadGameTerms();

/// Names the game's typeface, NanumSquareRound, to the engine: from "fonts" in the game's
/// data folder when it carries the files, else from the system's font folder.
void UseGameFonts();

}  // namespace deepdrill
