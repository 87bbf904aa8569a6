/*
 * Holds the rules that both stores apply in the same way: which credentials, nicknames and runs
 * are refused, which values a plain row write may carry, and how rows and ranking entries look as
 * JSON. The functions are static and keep no state, so they need no lock. A refusal check yields
 * an answer ready to send back, or nullopt to go on. For a plain write, the caller feeds
 * AddRankedColumn once per ranking of the table and passes the resulting list to
 * WithoutUnverifiedBests.
 */
#include "server/RankingStorage.h"

#include <algorithm>
#include <chrono>

#include "platform/DateTime.h"
#include "platform/services/BackendRules.h"
#include "platform/services/Sha256.h"

namespace deepdrill::server {

using platform::BackendResult;

std::string RankingStorage::Digest(std::string_view bytes) {
  return platform::Sha256::ToHex(platform::Sha256::Hash(bytes));
}

std::string RankingStorage::TimeText(std::int64_t ms) {
  return platform::DateTime::FromMillisecondsSinceEpoch(ms).ToString(platform::BackendRules::kTimeFormat);
}

std::int64_t RankingStorage::SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<BackendResult> RankingStorage::RefusedCredentials(const std::string& id, const std::string& password) {
  if (id.empty() || password.empty()) return BackendResult(400, "bad customId or password: empty");
  if (id.size() > kMaxCredentialBytes || password.size() > kMaxCredentialBytes) {
    return BackendResult(400, "bad customId or password: too long");
  }
  return std::nullopt;
}

std::optional<BackendResult> RankingStorage::RefusedNickname(std::string_view nickname) {
  if (!platform::BackendRules::IsValidNickname(nickname)) return BackendResult(400, "bad nickname: not a valid name");
  return std::nullopt;
}

std::optional<BackendResult> RankingStorage::RefusedRun(const ReplayVerifier& verifier, std::string_view replay,
                                                        std::int64_t value) {
  // A best is only ever taken from a run that replays to it.
  if (!verifier) return BackendResult(422, "the replay cannot be verified by this server");
  const ReplayVerdict verdict = verifier(replay);
  if (!verdict.replays) return BackendResult(422, "the replay does not replay: " + verdict.reason);
  // The claim must match exactly, so a lower one is refused too: a run that ends on 500 but is
  // reported as 400 gets a 422.
  if (verdict.score != value) {
    return BackendResult(422, "the replay ends on " + std::to_string(verdict.score) + ", not " + std::to_string(value));
  }
  return std::nullopt;
}

void RankingStorage::AddRankedColumn(std::vector<RankedColumn>& ranked, const std::string& column,
                                     std::optional<std::int64_t> best) {
  // A column that feeds several rankings is held once. Bests of 500 and then 300 leave 300; a
  // ranking without a best leaves nullopt, which no later number replaces.
  const auto same =
      std::find_if(ranked.begin(), ranked.end(), [&](const RankedColumn& held) { return held.column == column; });
  if (same == ranked.end()) {
    ranked.push_back({column, best});
  } else if (!best || (same->best && *best < *same->best)) {
    // Raising the lowest of them raises one: the lowest is what a plain write may reach.
    same->best = best;
  }
}

nlohmann::json RankingStorage::WithoutUnverifiedBests(nlohmann::json values, const nlohmann::json& earlier,
                                                      const std::vector<RankedColumn>& ranked) {
  for (const RankedColumn& column : ranked) {
    const auto value = values.find(column.column);
    if (value == values.end()) continue;
    // With a best of 300, 300 passes, while 301, 300.5 or a text falls through to the earlier
    // value or is erased.
    if (value->is_number() && column.best && value->get<double>() <= static_cast<double>(*column.best)) continue;
    const auto kept = earlier.find(column.column);
    if (kept != earlier.end()) {
      *value = *kept;
    } else {
      values.erase(value);
    }
  }
  return values;
}

nlohmann::json RankingStorage::EntryJson(std::int64_t rank, std::int64_t score, const std::string& nickname,
                                         const std::string& inDate, const std::string& replay) {
  return {{"rank", {{"N", std::to_string(rank)}}},
          {"score", {{"N", std::to_string(score)}}},
          {"nickname", {{"S", nickname}}},
          {"gamerInDate", {{"S", inDate}}},
          {"replay", {{"S", replay}}}};
}

nlohmann::json RankingStorage::RankTableJson(const std::string& uuid, const std::string& title,
                                             const std::string& table, const std::string& column) {
  return {{"uuid", {{"S", uuid}}}, {"title", {{"S", title}}}, {"table", {{"S", table}}}, {"column", {{"S", column}}}};
}

nlohmann::json RankingStorage::ParsedRow(const std::string& text) {
  // The false turns parse exceptions off: unreadable text gives a discarded value, which is no
  // object and so ends as an empty one.
  nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  return data.is_object() ? data : nlohmann::json::object();
}

}  // namespace deepdrill::server
