/*
 * Builds a modal-style ranking panel in one pass: the data is fetched first, because the number of
 * entries fixes the panel's height, and the labels and close button are then placed from the top
 * edge down. The ranking is found by title in the client's table list, and its uuid then asks for
 * the best entries. Both requests are synchronous, so the overlay appears only after they return.
 * When no entries come back, a caption giving the reason takes the place of the rows.
 */
#include "platform/services/BackendLeaderboard.h"

#include <cstdlib>
#include <vector>

#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/services/BackendClient.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {

namespace {

constexpr float kPanelWidth = 620.0f;
constexpr float kRowHeight = 56.0f;

struct Entry {
  std::string rank;
  std::string nickname;
  std::string score;
};

// Takes the text out of a wrapped cell, so {"N": "42"} gives "42". A missing key, an unwrapped
// value or a non-text content gives an empty string instead of throwing.
std::string Unwrap(const nlohmann::json& row, const char* key) {
  const auto found = row.find(key);
  if (found == row.end() || !found->is_object()) return {};
  for (const char* type : {"S", "N"}) {
    const auto value = found->find(type);
    if (value != found->end() && value->is_string()) return value->get<std::string>();
  }
  return {};
}

// The entries of the ranking titled title, or the reason there are none.
std::vector<Entry> ReadEntries(const std::string& title, std::string* reason) {
  // Holding the shared pointer keeps this client alive through both requests, even if SetDefault
  // replaces it meanwhile.
  const std::shared_ptr<BackendClient> client = BackendClient::Default();
  const BackendResult tables = client->GetRankTableList();
  if (!tables.IsSuccess()) {
    *reason = ServiceOverlay::Caption(&ServiceCaptions::leaderboardSignedOut);
    return {};
  }
  std::string uuid;
  // This refers into tables, which must outlive it.
  const nlohmann::json& list = tables.GetReturnValuetoJSON();
  if (const auto rows = list.find("rows"); rows != list.end() && rows->is_array()) {
    for (const nlohmann::json& table : *rows) {
      // The loop runs on after a match, so the last of several rankings with the same title wins.
      if (table.is_object() && Unwrap(table, "title") == title) uuid = Unwrap(table, "uuid");
    }
  }
  if (uuid.empty()) {
    *reason = ServiceOverlay::Caption(&ServiceCaptions::leaderboardMissing);
    return {};
  }
  const BackendResult top = client->GetRankList(uuid, BackendLeaderboard::kShownEntries, 0);
  std::vector<Entry> entries;
  const nlohmann::json& answer = top.GetReturnValuetoJSON();
  if (const auto rows = answer.find("rows"); top.IsSuccess() && rows != answer.end() && rows->is_array()) {
    for (const nlohmann::json& row : *rows) {
      if (row.is_object()) entries.push_back({Unwrap(row, "rank"), Unwrap(row, "nickname"), Unwrap(row, "score")});
    }
  }
  if (entries.empty()) *reason = ServiceOverlay::Caption(&ServiceCaptions::leaderboardEmpty);
  return entries;
}

}  // namespace

GameObject* BackendLeaderboard::Show(const std::string& title) {
  if (Engine::CurrentOrNull() == nullptr) return nullptr;
  Log::Info("(BackendLeaderboard) " + title);
  std::string reason;
  const std::vector<Entry> entries = ReadEntries(title, &reason);

  // An empty list still reserves one row for the reason. Ten entries give 560 + 260 = 820, so top
  // is 410, the first row sits at y 280, the tenth at -224 and the button at -340.
  const float listHeight = kRowHeight * static_cast<float>(entries.empty() ? 1 : entries.size());
  const float panelHeight = listHeight + 260.0f;
  GameObject* overlay = ServiceOverlay::Create("BackendLeaderboard");
  GameObject* panel = ServiceOverlay::AddPanel(*overlay, {kPanelWidth, panelHeight});
  const float top = panelHeight / 2.0f;
  ServiceOverlay::AddLabel(*panel, "LeaderboardTitle", title, {0.0f, top - 60.0f}, {kPanelWidth - 60.0f, 70.0f},
                           40.0f, true);
  float y = top - 130.0f;
  if (entries.empty()) {
    ServiceOverlay::AddLabel(*panel, "LeaderboardEmpty", reason, {0.0f, y}, {kPanelWidth - 60.0f, kRowHeight}, 30.0f);
  }
  for (std::size_t i = 0; i < entries.size(); ++i, y -= kRowHeight) {
    const Entry& entry = entries[i];
    const std::string row = "LeaderboardRow" + std::to_string(i + 1);
    ServiceOverlay::AddLabel(*panel, row + "Rank", entry.rank, {-240.0f, y}, {80.0f, kRowHeight}, 30.0f, true);
    ServiceOverlay::AddLabel(*panel, row + "Name", entry.nickname, {-30.0f, y}, {320.0f, kRowHeight}, 30.0f);
    // Text that doesn't start with a number, including an empty score, reads as 0.
    const auto score = std::strtoll(entry.score.c_str(), nullptr, 10);
    ServiceOverlay::AddLabel(*panel, row + "Score", FormatNumber(static_cast<long long>(score), "N0"), {210.0f, y},
                             {160.0f, kRowHeight}, 30.0f);
  }
  // The button's handler outlives this call, so it captures the Ref by value and resolves it only
  // when clicked.
  const Ref<GameObject> self = overlay;
  ServiceOverlay::AddButton(*panel, kCloseButtonName, ServiceOverlay::Caption(&ServiceCaptions::close),
                            {0.0f, -top + 70.0f}, {260.0f, 86.0f}, true,
                            [self] { Engine::Current().Destroy(self.Get()); });
  return overlay;
}

}  // namespace deepdrill::platform
