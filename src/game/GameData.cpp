#include "game/GameData.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace deepdrill {

namespace {

using Json = nlohmann::ordered_json;

// Reads members one by one. A member the record cannot take reads as absent, so it keeps
// its default and the load repairs it as it repairs a missing one; each such fault is noted,
// named by its path, so the caller can keep the original text.
class RecordReader {
 public:
  explicit RecordReader(std::vector<std::string>* repairs) : repairs_(repairs) {}

  void Repair(std::string_view path, std::string_view what) {
    if (repairs_ == nullptr) return;
    std::string line;
    line.reserve(path.size() + what.size() + 3);
    line.append(1, '"').append(path).append("\" ").append(what);
    repairs_->push_back(std::move(line));
  }

  void ReadInt(const Json& object, const char* key, std::string_view path, int& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_number_integer()) return Repair(path, "is not an integer");
    if (it->is_number_unsigned()) {
      const auto value = it->get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Repair(path, "is out of range");
      out = static_cast<int>(value);
      return;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return Repair(path, "is out of range");
    }
    out = static_cast<int>(value);
  }

  void ReadBool(const Json& object, const char* key, std::string_view path, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_boolean()) return Repair(path, "is not a boolean");
    out = it->get<bool>();
  }

  // Lists of records: each element an object whose own members follow the same rules. An
  // element that is not an object reads as one with every member absent, so the list keeps
  // its length (a mission's place in the list is its unlock order).
  template <class Element, class ReadElement>
  bool ReadList(const Json& value, std::string_view path, std::vector<Element>& out, ReadElement readElement) {
    if (!value.is_array()) {
      Repair(path, "is not an array");
      return false;
    }
    std::vector<Element> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string elementPath = std::string(path) + "[" + std::to_string(i) + "]";
      const Json& element = value[i];
      Element item;
      if (element.is_object()) {
        readElement(element, elementPath, item);
      } else {
        Repair(elementPath, "is not an object");
      }
      list.push_back(item);
    }
    out = std::move(list);
    return true;
  }

 private:
  std::vector<std::string>* repairs_;
};

void ReadMission(RecordReader& reader, const Json& element, const std::string& path, TORVEXMission& mission) {
  reader.ReadInt(element, "Number", path + ".Number", mission.Number);
  reader.ReadBool(element, "IsClear", path + ".IsClear", mission.IsClear);
}

void ReadSkin(RecordReader& reader, const Json& element, const std::string& path, TORVEXSkin& skin) {
  reader.ReadInt(element, "index", path + ".index", skin.index);
  auto it = element.find("state");
  if (it == element.end()) return;
  if (!it->is_number_integer() || (*it != static_cast<int>(TORVEXSkinState::NotEquip) &&
                                   *it != static_cast<int>(TORVEXSkinState::Equip))) {
    // The skin stays owned; only which one is worn is lost.
    return reader.Repair(path + ".state", "is neither 0 nor 1");
  }
  skin.state = static_cast<TORVEXSkinState>(it->get<int>());
}

}  // namespace

std::optional<platform::DateTime> GameData::GetLastAddedMission() const {
  // An absent date and an unreadable one both come back as nullopt, so callers need a single
  // fallback.
  if (!LastAddedMission) return std::nullopt;
  return platform::DateTime::ParseExact(*LastAddedMission, kLastAddedMissionFormat);
}

void GameData::SetLastAddedMission(platform::DateTime when) {
  // Past the calendar's end the text would grow a fifth year digit its reader refuses.
  LastAddedMission = when.ClampedToCalendar().ToString(kLastAddedMissionFormat);
}

std::string GameData::ToJson() const {
  // The ordered JSON type keeps members in the order they are added here. Missions and
  // LastAddedMission are left out when unset, whereas skinList is written even when empty.
  Json json = Json::object();
  json["Stage"] = Stage;
  json["Coin"] = Coin;
  json["BestScore"] = BestScore;
  json["SavedScore"] = SavedScore;
  json["SavedHP"] = SavedHP;
  json["WinCount"] = WinCount;
  json["ReviveItemCount"] = ReviveItemCount;
  if (Missions) {
    Json missions = Json::array();
    for (const TORVEXMission& mission : *Missions) {
      Json entry = Json::object();
      entry["Number"] = mission.Number;
      entry["IsClear"] = mission.IsClear;
      missions.push_back(std::move(entry));
    }
    json["Missions"] = std::move(missions);
  }
  if (LastAddedMission) json["LastAddedMission"] = *LastAddedMission;
  Json skins = Json::array();
  for (const TORVEXSkin& skin : skinList) {
    Json entry = Json::object();
    entry["index"] = skin.index;
    entry["state"] = static_cast<int>(skin.state);
    skins.push_back(std::move(entry));
  }
  json["skinList"] = std::move(skins);
  // The record is built in code and may hold any string; replacing bad UTF-8 keeps the save
  // from throwing halfway.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Measures nesting by scanning characters, so the depth is known before a parser builds anything.
// Brackets inside strings do not count. The scan stops once the limit is passed: with a limit of
// 3, four opening brackets return 4 at once, whatever follows.
int GameData::JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (depth > deepest) {
        deepest = depth;
        if (deepest > limit) return deepest;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The check on depth above ignores stray closing brackets, which would otherwise drive the
      // count below zero and hide later nesting. Rejecting such text is left to the parser.
      --depth;
    }
  }
  return deepest;
}

std::optional<GameData> GameData::FromJson(std::string_view text, std::string* error,
                                           std::vector<std::string>* repairs) {
  auto fail = [error](std::string reason) -> std::optional<GameData> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > kMaxJsonBytes) {
    return fail("the text is " + std::to_string(text.size()) + " bytes, over the limit of " +
                std::to_string(kMaxJsonBytes));
  }
  if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    return fail("the text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return fail("the text is not valid JSON");
  if (!json.is_object()) return fail("the text is not a JSON object");

  GameData data;
  RecordReader reader(repairs);
  reader.ReadInt(json, "Stage", "Stage", data.Stage);
  reader.ReadInt(json, "Coin", "Coin", data.Coin);
  reader.ReadInt(json, "BestScore", "BestScore", data.BestScore);
  reader.ReadInt(json, "SavedScore", "SavedScore", data.SavedScore);
  reader.ReadInt(json, "SavedHP", "SavedHP", data.SavedHP);
  reader.ReadInt(json, "WinCount", "WinCount", data.WinCount);
  reader.ReadInt(json, "ReviveItemCount", "ReviveItemCount", data.ReviveItemCount);

  // null is how other writers spell an absent list or string.
  if (auto it = json.find("Missions"); it != json.end() && !it->is_null()) {
    std::vector<TORVEXMission> missions;
    if (reader.ReadList(*it, "Missions", missions,
                        [&reader](const Json& e, const std::string& p, TORVEXMission& m) { ReadMission(reader, e, p, m); })) {
      data.Missions = std::move(missions);
    }
  }
  if (auto it = json.find("LastAddedMission"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) {
      reader.Repair("LastAddedMission", "is not a string");
    } else {
      std::string value = it->get<std::string>();
      // Empty means "never unlocked" and is repaired by the load; any other text must be a date.
      if (!value.empty() && !platform::DateTime::ParseExact(value, kLastAddedMissionFormat)) {
        reader.Repair("LastAddedMission", "is not in the form yyyyMMddHHmmss");
      } else {
        data.LastAddedMission = std::move(value);
      }
    }
  }
  if (auto it = json.find("skinList"); it != json.end() && !it->is_null()) {
    reader.ReadList(*it, "skinList", data.skinList,
                    [&reader](const Json& e, const std::string& p, TORVEXSkin& s) { ReadSkin(reader, e, p, s); });
  }
  return data;
}

}  // namespace deepdrill
