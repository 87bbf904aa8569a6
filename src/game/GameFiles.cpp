/*
 * Finds the game's read-only files and hands them to the engine. GameDataFolder is the root: the
 * term file and the first choice of font are looked up under it, and an empty path stands for no
 * folder. LoadGameTerms replaces the table in use only after ReadGameTerms has returned a new one,
 * and ReadGameTerms does the logging for both. UseGameFonts still works without a data folder,
 * through the system's fonts.
 */
#include "game/GameFiles.h"

#include <system_error>

#include "platform/Font.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/ProgramFolder.h"

// The build names the install's data folder relative to the installed program, so an
// installed tree can be moved to another prefix as a whole.
#ifndef DEEPDRILL_INSTALLED_DATA
#error "DEEPDRILL_INSTALLED_DATA (the installed data folder relative to the program's) is set by the build"
#endif

namespace deepdrill {
namespace {

constexpr const char* kTermFileName = "terms.json";
constexpr const char* kRegularFontFile = "NanumSquareRoundR.ttf";
constexpr const char* kBoldFontFile = "NanumSquareRoundB.ttf";
// Debian's fonts-nanum, which the game depends on rather than carrying a copy.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/nanum";

// Each face is decided by itself: a folder that carries only the regular file gives that one and
// the system's bold. The system path is returned without a look at the disk.
std::filesystem::path FontFile(const std::filesystem::path& dataFolder, const char* name) {
  std::error_code ec;
  if (!dataFolder.empty()) {
    const std::filesystem::path carried = dataFolder / "fonts" / name;
    // The error_code overload turns a failed lookup into false instead of an exception, which
    // leads to the system font.
    if (std::filesystem::is_regular_file(carried, ec)) return carried;
  }
  return std::filesystem::path(kSystemFontFolder) / name;
}

}  // namespace

std::filesystem::path GameDataFolder() { return platform::ProgramDataFolder(DEEPDRILL_INSTALLED_DATA); }

std::string GameDataFolderPlaces() {
  const std::filesystem::path program = platform::ProgramFolder();
  if (program.empty()) return "nowhere: the system does not say where the program is";
  // lexically_normal folds ".." in the text alone: "/usr/bin" joined with "../share/x" reads
  // "/usr/share/x".
  return (program / "data").string() + " or " +
         (program / DEEPDRILL_INSTALLED_DATA).lexically_normal().string();
}

std::filesystem::path GameTermFile() {
  const std::filesystem::path folder = GameDataFolder();
  // Joining the name to an empty folder would give a bare "terms.json", which would be sought in
  // the working directory.
  return folder.empty() ? folder : folder / kTermFileName;
}

std::optional<platform::TermTable> ReadGameTerms() {
  const std::filesystem::path file = GameTermFile();
  if (file.empty()) {
    platform::Log::Error("GameFiles: no game data folder; looked in " + GameDataFolderPlaces());
    return std::nullopt;
  }
  std::string error;
  std::optional<platform::TermTable> table = platform::TermTable::ReadFile(file, &error);
  if (!table) platform::Log::Error("GameFiles: cannot load the term table \"" + file.string() + "\": " + error);
  return table;
}

bool LoadGameTerms() {
  std::optional<platform::TermTable> table = ReadGameTerms();
  if (!table) return false;
  platform::Localization::Use(*std::move(table));
  return true;
}

void UseGameFonts() {
  const std::filesystem::path folder = GameDataFolder();
  platform::Font::SetFaceFiles(FontFile(folder, kRegularFontFile), FontFile(folder, kBoldFontFile));
}

}  // namespace deepdrill
