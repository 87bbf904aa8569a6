#pragma once
// Where the running program lives, and the read-only files it carries with it. A program
// run from its build folder finds them in "data" beside it; an installed one finds them
// where the install put them, named relative to the program's folder (for an install into
// <prefix>/bin, "../share/<name>"). Nothing depends on where the sources were when it was
// built, so a build tree or an install can be moved as a whole.

#include <filesystem>

namespace deepdrill::platform {

/// The folder holding the running program's file; empty when the system does not say.
std::filesystem::path ProgramFolder();

/// The read-only data folder of a program in programFolder: programFolder/data when it is
/// a folder (a build tree), else programFolder/installed when that is (an install);
/// empty when neither is there or programFolder is empty.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& installed);

/// ProgramDataFolder(ProgramFolder(), installed).
std::filesystem::path ProgramDataFolder(const std::filesystem::path& installed);

}  // namespace deepdrill::platform
