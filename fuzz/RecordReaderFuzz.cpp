// Fuzz target: the player record as read from its stored JSON text. Beyond not crashing,
// a record that reads must write back as text that reads as the same record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "game/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using deepdrill::GameData;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GameData::JsonNestingDepth(text, GameData::kMaxJsonDepth);
  const auto record = GameData::FromJson(text);
  if (!record) return 0;
  const auto again = GameData::FromJson(record->ToJson());
  deepdrill::fuzz::Check(again.has_value(), "a record read from text does not read back once written");
  deepdrill::fuzz::Check(*again == *record, "a record written and read back is not the same record");
  return 0;
}
