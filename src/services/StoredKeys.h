#pragma once
// Every key the game keeps in the key/value store, in one list, so no two features can
// claim the same name by accident.

#include <array>
#include <string_view>

namespace deepdrill {

class StoredKeys {
 public:
  StoredKeys() = delete;

  static constexpr std::string_view kData = "data";                      // JSON of the player record
  static constexpr std::string_view kSoundState = "SoundState";          // int, on when > 0
  static constexpr std::string_view kVibrateState = "VibrateState";      // int, on when > 0
  static constexpr std::string_view kLowHPAlert = "LowHPAlert";          // int, on when > 0
  static constexpr std::string_view kLanguage = "Language";              // name of the chosen language
  static constexpr std::string_view kLastShowStarrate = "lastShowStarrate";  // "yyyyMMdd"
  static constexpr std::string_view kBackendId = "backend_id";           // device id of the online account
  static constexpr std::string_view kReportScoreIndate = "reportscore_indate";  // id of the score row
  // The desktop window as the player left it: fullscreen (int, on when > 0), and its size
  // and top-left corner as a window, in points.
  static constexpr std::string_view kWindowFullscreen = "WindowFullscreen";
  static constexpr std::string_view kWindowWidth = "WindowWidth";
  static constexpr std::string_view kWindowHeight = "WindowHeight";
  static constexpr std::string_view kWindowX = "WindowX";
  static constexpr std::string_view kWindowY = "WindowY";

  /// A damaged stored value is kept under its key + this suffix + "yyyyMMddHHmmss" of the
  /// moment it was found (and "_2", "_3" ... when that key is taken), never thrown away.
  static constexpr std::string_view kDamagedSuffix = "_damaged_";

  static constexpr std::array<std::string_view, 13> kAll = {
      kData,          kSoundState,  kVibrateState, kLowHPAlert,   kLanguage, kLastShowStarrate, kBackendId,
      kReportScoreIndate, kWindowFullscreen, kWindowWidth, kWindowHeight, kWindowX,  kWindowY};
};

}  // namespace deepdrill
