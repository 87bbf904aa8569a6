#pragma once
// The player's record: progress, coins, owned skins and unlocked missions. DigGameManager
// holds the live copy; every screen reads and changes it in place, and the save writes it
// whole as compact JSON whose members follow the field order below.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/TORVEXMission.h"
#include "game/TORVEXSkin.h"
#include "platform/DateTime.h"

namespace deepdrill {

struct GameData {
  static constexpr std::string_view kLastAddedMissionFormat = "yyyyMMddHHmmss";
  // Limits checked before a stored text reaches the parser, so a damaged or hostile value
  // can cost neither unbounded memory nor deep recursion.
  static constexpr std::size_t kMaxJsonBytes = std::size_t{1} << 20;
  static constexpr int kMaxJsonDepth = 64;

  int Stage = 0;            // stages of the ladder cleared; the next level is Stage + 1
  int Coin = 0;
  int BestScore = 0;
  int SavedScore = 0;       // score carried into the next stage
  int SavedHP = 0;          // hit points carried into the next stage; 0: start with the base HP
  int WinCount = 0;         // stages cleared in a row since the player last gave up
  int ReviveItemCount = 0;
  std::optional<std::vector<TORVEXMission>> Missions;  // absent until the first load fills it
  std::optional<std::string> LastAddedMission;         // "yyyyMMddHHmmss" of the last unlock
  std::vector<TORVEXSkin> skinList = {{0, TORVEXSkinState::Equip}};

  /// LastAddedMission as a date-time; nullopt when absent or not in its format.
  std::optional<platform::DateTime> GetLastAddedMission() const;
  /// Stores when, held within the calendar, as LastAddedMission ("yyyyMMddHHmmss").
  void SetLastAddedMission(platform::DateTime when);

  /// Compact JSON, members in field order; an absent Missions or LastAddedMission is left out.
  std::string ToJson() const;
  /// The record read from text: unknown members are ignored, absent ones keep their default.
  /// A member the record cannot take (of the wrong type or range, a skin state other than 0
  /// or 1, a LastAddedMission that is neither empty nor in its format, a list element that is
  /// not an object) reads as absent, and one line naming it is added to *repairs when given.
  /// nullopt, with the reason in *error when given, only for text that is not a JSON object,
  /// is larger than kMaxJsonBytes or nests deeper than kMaxJsonDepth.
  static std::optional<GameData> FromJson(std::string_view text, std::string* error = nullptr,
                                          std::vector<std::string>* repairs = nullptr);

  /// Deepest nesting of arrays and objects in text (strings skipped), counting stops once
  /// it passes limit. Needs no valid JSON: it is the guard run before parsing.
  static int JsonNestingDepth(std::string_view text, int limit);

  bool operator==(const GameData&) const = default;
};

}  // namespace deepdrill
