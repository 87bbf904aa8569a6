// BackendManager: sign-in, server time, scores.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Start-up and the frame step
//   [SECTION] Sign-in
//   [SECTION] Nickname
//   [SECTION] Server time
//   [SECTION] Scores

#include "online/BackendManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "online/BackendWorker.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SeededRandom.h"
#include "platform/Time.h"
#include "platform/services/DeviceIdentifier.h"
#include "services/StoredKeys.h"

namespace deepdrill {

// [SECTION] Helpers

namespace {

constexpr const char* kPrefix = "(BackendManager) ";
constexpr std::string_view kScoreTable = "Score";
constexpr std::string_view kScoreColumn = "val";

void Info(std::string_view text) { platform::Log::Info(std::string(kPrefix) + std::string(text)); }

std::string StatusLine(const platform::BackendResult& result) {
  return result.GetStatusCode() + " " + result.GetMessage();
}

std::optional<long long> ParseInteger(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A number the backend answered: wrapped {"N": "12"}, plain 12 or plain "12".
std::optional<long long> NumberOf(const nlohmann::json& value) {
  if (value.is_object()) {
    const auto wrapped = value.find("N");
    return wrapped == value.end() ? std::nullopt : NumberOf(*wrapped);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_string()) return ParseInteger(value.get<std::string>());
  return std::nullopt;
}

// The text of a wrapped {"S": "..."} value; empty for anything else.
std::string TextOf(const nlohmann::json& value) {
  if (!value.is_object()) return {};
  const auto wrapped = value.find("S");
  return wrapped != value.end() && wrapped->is_string() ? wrapped->get<std::string>() : std::string();
}

// Every request but the client's start needs the network: without it the player takes the
// logged-out way, as after a refused sign-in.
bool Online() { return platform::Application::IsInternetReachable(); }

int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string RandomNickname(platform::SeededRandom& random) {
  std::string name;
  for (int i = 0; i < BackendManager::kNicknameLength; ++i) {
    name.push_back(BackendManager::kNicknameAlphabet[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(BackendManager::kNicknameAlphabet.size())))]);
  }
  return name;
}

}  // namespace

// What the backend's worker hands to the main thread. It outlives the component while a
// request is in flight, so a late answer never touches a destroyed manager.
struct BackendManager::SignInState {
  std::mutex mutex;
  std::weak_ptr<platform::BackendClient> client;
  bool initCompleted = false;      // the client answered Initialize; the frame step takes it
  bool signUpConflict = false;     // an account creation answered "409"; the frame step logs in
  platform::BackendResult bro;     // the pending sign-in result
  bool isSuccess = false;          // bro is pending and a success
  bool isSignUpProcess = false;
  bool unreachable = false;        // a sign-in found no server; a remote client tries again
};

// [SECTION] Start-up and the frame step

BackendManager::BackendManager()
    : state_(std::make_shared<SignInState>()), reportRow_(std::make_shared<ReportRow>()) {}

BackendManager::~BackendManager() = default;

BackendManager* BackendManager::Instance() { return platform::FindInstance(_instance); }

platform::DateTime BackendManager::DateTimeNow() const {
  return platform::Clock::DeviceNow().AddSeconds(-timeGap_).ClampedToCalendar();
}

bool BackendManager::IsSignUpProcess() const {
  std::lock_guard lock(state_->mutex);
  return state_->isSignUpProcess;
}

void BackendManager::Start() {
  // Every instance measures afresh: until it has, the daily rules run on the device clock,
  // as DateTimeNow does, not on a gap an earlier instance left behind.
  platform::Clock::SetServerGapSeconds(0.0);
  client_ = platform::BackendClient::Default();
  work_ = std::make_unique<BackendWorker>(client_->IsRemote());
  state_->client = client_;
  std::weak_ptr<SignInState> weakState = state_;
  client_->Initialize([weakState] {
    if (const auto state = weakState.lock()) {
      std::lock_guard lock(state->mutex);
      state->initCompleted = true;
    }
  });
}

void BackendManager::Update() {
  // Answers of a remote server's requests, made off the frame, arrive here.
  if (work_) work_->RunFinished();
  bool initCompleted = false;
  bool signUpConflict = false;
  bool unreachable = false;
  bool pending = false;
  platform::BackendResult taken;
  bool signUp = false;
  {
    std::lock_guard lock(state_->mutex);
    std::swap(initCompleted, state_->initCompleted);
    std::swap(signUpConflict, state_->signUpConflict);
    std::swap(unreachable, state_->unreachable);
    if (state_->isSuccess) {
      // The result is moved out and the flag cleared before anything below can start a
      // new sign-in, whose answer then lands in an empty slot and is not lost.
      pending = true;
      state_->isSuccess = false;
      taken = std::move(state_->bro);
      state_->bro.Clear();
      signUp = state_->isSignUpProcess;
    }
  }
  if (initCompleted) HandleBackendCallback();
  if (signUpConflict) {
    // The account outlived the store (a reinstall): remember it and log in instead.
    platform::KeyValueStore::Active().SetString(StoredKeys::kBackendId, platform::DeviceIdentifier::Get());
    SignIn(state_);
  }
  // A ranking server that could not be reached is asked again a while later, so a game
  // started while it was down signs in (and reports its best) once it is back.
  if (unreachable && client_->IsRemote()) retrySignInAtSec_ = platform::Time::RealtimeSinceStartup() + kSignInRetrySec;
  if (retrySignInAtSec_ && platform::Time::RealtimeSinceStartup() >= *retrySignInAtSec_) {
    retrySignInAtSec_.reset();
    if (!isLoginSuccess && Online()) SignIn(state_);
  }
  if (!pending) return;

  Info("-------------Update(SaveToken)-------------");
  const std::shared_ptr<platform::BackendClient> client = client_;
  work_->Run([this, client, taken = std::move(taken), signUp]() mutable -> BackendWorker::Step {
    platform::BackendResult saved = client->SaveToken(taken);
    taken.Clear();
    return [this, saved = std::move(saved), signUp] { TokenSaved(saved, signUp); };
  });
}

void BackendManager::TokenSaved(const platform::BackendResult& saved, bool signUp) {
  if (!saved.IsSuccess()) {
    Info("로그인 실패: " + saved.ToString());
    return;
  }
  Info(std::string("login callback - signup_flag : ") + (signUp ? "True" : "False"));
  if (signUp) {
    platform::KeyValueStore::Active().SetString(StoredKeys::kBackendId, platform::DeviceIdentifier::Get());
    SignIn(state_);
  } else {
    isLoginSuccess = true;
    NicknameStep();
  }
}

void BackendManager::HandleBackendCallback() {
  Info("HandleBackendCallback");
  if (!client_->IsInitialized()) {
    platform::Log::Error(std::string(kPrefix) + "Failed to initialize the backend");
    return;
  }
  if (!Online()) {
    // Nothing retries on its own: the next start of the manager signs in.
    Info("no internet: staying logged out");
    return;
  }
  SignIn(state_);
  TimeCheck();
}

void BackendManager::WaitIdle() {
  if (work_) work_->WaitIdle();
}

void BackendManager::OnApplicationPause(bool paused) {
  if (!paused && client_ && client_->IsInitialized() && Online()) TimeCheck();
}

// [SECTION] Sign-in

// Main thread only. The answers arrive on the backend's worker, which only records them:
// the store, the device identifier and the next request are the frame step's business, and
// a manager destroyed meanwhile leaves its answer unread.
void BackendManager::SignIn(const std::shared_ptr<SignInState>& state) {
  const std::shared_ptr<platform::BackendClient> client = state->client.lock();
  if (!client) return;
  // The identifier is the account's id and password: it never reaches the log.
  const std::string id = platform::DeviceIdentifier::Get();
  const std::string stored = platform::KeyValueStore::Active().GetString(StoredKeys::kBackendId);
  const bool signUp = id != stored;
  std::weak_ptr<SignInState> weakState = state;
  const auto record = [weakState, signUp](platform::BackendResult result) {
    const auto live = weakState.lock();
    if (!live) return;
    Info(StatusLine(result));
    std::lock_guard lock(live->mutex);
    if (signUp && result.GetStatusCode() == "409") {
      live->signUpConflict = true;
      return;
    }
    if (result.StatusCode() == 503) live->unreachable = true;
    live->isSuccess = result.IsSuccess();
    live->bro = std::move(result);
  };
  if (!signUp) {
    {
      std::lock_guard lock(state->mutex);
      state->isSignUpProcess = false;
    }
    Info("Login");
    client->CustomLogin(id, id, id, record);
    return;
  }
  {
    std::lock_guard lock(state->mutex);
    state->isSignUpProcess = true;
  }
  Info("Signup");
  client->CustomSignUp(id, id, id, record);
}

// [SECTION] Nickname

// What the nickname step learnt from the backend: the row of table "Score" and its value.
struct BackendManager::NicknameOutcome {
  std::string inDate;  // empty: no row found (or a nickname was made instead)
  std::optional<long long> best;
  bool rowKnown = false;  // whether the row exists is known: read, or a fresh account named
};

void BackendManager::NicknameStep() {
  const auto seed = static_cast<std::uint64_t>(platform::Clock::DeviceNow().MillisecondsSinceEpoch());
  const std::shared_ptr<platform::BackendClient> client = client_;
  const std::shared_ptr<ReportRow> reportRow = reportRow_;
  work_->Run([this, client, reportRow, seed]() -> BackendWorker::Step {
    const NicknameOutcome outcome = NicknameRequests(*client, seed);
    if (!outcome.inDate.empty()) reportRow->inDate = outcome.inDate;
    if (outcome.best) reportRow->written = std::max(reportRow->written.value_or(INT32_MIN), ClampToInt(*outcome.best));
    return [this, outcome] { NicknameLearnt(outcome); };
  });
}

BackendManager::NicknameOutcome BackendManager::NicknameRequests(platform::BackendClient& client,
                                                                 std::uint64_t seed) {
  NicknameOutcome outcome;
  const platform::BackendResult info = client.GetUserInfo();
  if (!info.IsSuccess()) return outcome;
  const nlohmann::json& json = info.GetReturnValuetoJSON();
  const auto row = json.find("row");
  bool hasNickname = false;
  if (row != json.end() && row->is_object()) {
    const auto nickname = row->find("nickname");
    hasNickname = nickname != row->end() && nickname->is_string() && !nickname->get<std::string>().empty();
  }

  if (!hasNickname) {
    auto random = platform::SeededRandom::FromSeed64(seed);
    for (int attempt = 0; attempt < kMaxNicknameAttempts; ++attempt) {
      const std::string nickname = RandomNickname(random);
      const platform::BackendResult check = client.CheckNicknameDuplication(nickname);
      const int code = check.StatusCode();
      if (!check.IsSuccess() || code == 400 || code == 409) continue;
      const platform::BackendResult created = client.CreateNickname(nickname);
      Info("create nickname : " + StatusLine(created));
      // A player without a name has never been ranked: the first report makes the row.
      outcome.rowKnown = created.IsSuccess();
      return outcome;
    }
    platform::Log::Warning(std::string(kPrefix) + "no free nickname in " + std::to_string(kMaxNicknameAttempts) +
                           " draws; the next sign-in draws again");
    return outcome;
  }

  const platform::BackendResult rows = client.GetMyData(kScoreTable);
  if (!rows.IsSuccess()) return outcome;
  const auto list = rows.GetReturnValuetoJSON().find("rows");
  if (list == rows.GetReturnValuetoJSON().end() || !list->is_array()) return outcome;
  if (list->empty()) {
    outcome.rowKnown = true;
    return outcome;
  }
  const nlohmann::json& first = (*list)[0];
  if (!first.is_object()) return outcome;
  const auto inDate = first.find("inDate");
  if (inDate == first.end()) return outcome;
  outcome.inDate = TextOf(*inDate);
  if (outcome.inDate.empty()) return outcome;
  const auto score = first.find(std::string(kScoreColumn));
  outcome.best = score != first.end() ? NumberOf(*score) : std::nullopt;
  // A row without the score (a ranking server keeps a best out of it until its run
  // replays) is still the player's row: the best it lacks is reported again into it.
  outcome.rowKnown = true;
  return outcome;
}

void BackendManager::NicknameLearnt(const NicknameOutcome& outcome) {
  if (!outcome.inDate.empty()) {
    platform::KeyValueStore::Active().SetString(StoredKeys::kReportScoreIndate, outcome.inDate);
    // After a reinstall the row is all that is left of the best score: it must neither be
    // lowered by the fresh record's reports nor be missing from the record (the game takes it
    // when it learns of the login).
    if (outcome.best) onlineBest_ = std::max(onlineBest_.value_or(INT32_MIN), ClampToInt(*outcome.best));
  }
  if (outcome.rowKnown) scoreRowKnown_ = true;
  // A game scene already standing learns of the login now, once the row is known (an
  // answer of a ranking server comes frames after the login); one loaded later at its start.
  if (loggedIn) loggedIn();
}

// [SECTION] Server time

std::optional<platform::DateTime> BackendManager::ParseServerTime(std::string_view utcTime) {
  const std::size_t t = utcTime.find('T');
  if (t == std::string_view::npos) return std::nullopt;
  const auto split = [](std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find(separator, start);
      parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) return parts;
      start = end + 1;
    }
  };
  const std::vector<std::string_view> date = split(utcTime.substr(0, t), '-');
  std::string_view time = utcTime.substr(t + 1);
  // A zone letter closes the text; the moment is UTC either way.
  if (!time.empty() && std::isalpha(static_cast<unsigned char>(time.back()))) time.remove_suffix(1);
  const std::vector<std::string_view> clock = split(time, ':');
  if (date.size() != 3 || clock.size() != 3) return std::nullopt;
  const std::vector<std::string_view> seconds = split(clock[2], '.');
  if (seconds.size() > 2) return std::nullopt;
  if (seconds.size() == 2 && (seconds[1].empty() || !ParseInteger(seconds[1]) || seconds[1][0] == '-')) {
    return std::nullopt;
  }
  const std::string_view fields[] = {date[0], date[1], date[2], clock[0], clock[1], seconds[0]};
  int values[6];
  for (int i = 0; i < 6; ++i) {
    const auto value = ParseInteger(fields[i]);
    if (!value || fields[i][0] == '-' || fields[i][0] == '+') return std::nullopt;
    values[i] = ClampToInt(*value);
  }
  if (!platform::DateTime::IsValidCivil(values[0], values[1], values[2], values[3], values[4], values[5])) {
    return std::nullopt;
  }
  return platform::DateTime::FromCivil(values[0], values[1], values[2], values[3], values[4], values[5]);
}

void BackendManager::TimeCheck() {
  const std::shared_ptr<platform::BackendClient> client = client_;
  work_->Run([this, client]() -> BackendWorker::Step {
    platform::BackendResult result = client->GetServerTime();
    return [this, result = std::move(result)] { ServerTimeAnswered(result); };
  });
}

void BackendManager::ServerTimeAnswered(const platform::BackendResult& result) {
  if (!result.IsSuccess()) return;
  const nlohmann::json& json = result.GetReturnValuetoJSON();
  const auto utcTime = json.find("utcTime");
  const std::string text = utcTime != json.end() && utcTime->is_string() ? utcTime->get<std::string>() : "";
  const std::optional<platform::DateTime> moment = ParseServerTime(text);
  if (!moment) {
    platform::Log::Warning(std::string(kPrefix) + "unreadable server time \"" + text + "\"; TimeGap stays " +
                           std::to_string(timeGap_));
    return;
  }
  const platform::DateTime serverLocal = platform::Clock::LocalFromUtc(*moment);
  // std::nearbyint rounds halves to even in the default rounding mode.
  timeGap_ = ClampToInt(static_cast<long long>(
      std::nearbyint(platform::Clock::DeviceNow().TotalSecondsSince(serverLocal))));
  platform::Clock::SetServerGapSeconds(-timeGap_);
  Info("TimeGap : " + std::to_string(timeGap_));
}

// [SECTION] Scores

void BackendManager::ReportScore(int score) {
  if (!isLoginSuccess || !Online()) return;
  if (onlineBest_ && *onlineBest_ > score) score = *onlineBest_;
  const std::string stored = platform::KeyValueStore::Active().GetString(StoredKeys::kReportScoreIndate);
  const std::shared_ptr<platform::BackendClient> client = client_;
  const std::shared_ptr<ReportRow> reportRow = reportRow_;
  work_->Run([this, client, reportRow, stored, score]() mutable -> BackendWorker::Step {
    // A report asked while an earlier one's insert was still on its way uses the row that
    // insert made rather than making a second one, and never lowers what it wrote.
    std::string inDate = stored.empty() ? reportRow->inDate : stored;
    if (reportRow->written && *reportRow->written > score) score = *reportRow->written;
    const nlohmann::json parameters = {{std::string(kScoreColumn), score}};
    bool inserted = false;
    if (inDate.empty()) {
      const platform::BackendResult insert = client->Insert(kScoreTable, parameters);
      inDate = insert.GetInDate();
      Info("insert score, indate : " + inDate);
      // A failed insert leaves the identifier empty, so the next report inserts again; and
      // the best unrecorded, so it is reported again.
      if (inDate.empty()) return nullptr;
      inserted = true;
    } else {
      const platform::BackendResult update = client->Update(kScoreTable, inDate, parameters);
      Info("Update score, indate : " + inDate);
      if (!update.IsSuccess()) return nullptr;
    }
    reportRow->inDate = inDate;
    reportRow->written = score;
    const platform::BackendResult ranked = client->UpdateRankingScore(kScoreTable, kScoreColumn, score, inDate);
    // A ranking that could not be reached (or was too busy) has not taken the best: it is
    // reported again. A refusal is the server's last word on this run.
    const bool rankedOrRefused = ranked.StatusCode() < 500 && ranked.StatusCode() != 429;
    return [this, inDate, inserted, rankedOrRefused, score] {
      if (inserted) {
        platform::KeyValueStore::Active().SetString(StoredKeys::kReportScoreIndate, inDate);
        scoreRowKnown_ = true;
      }
      if (rankedOrRefused) onlineBest_ = std::max(onlineBest_.value_or(INT32_MIN), score);
    };
  });
}

void BackendManager::LoadScore(const LoadScoreHandler& handler) {
  if (!isLoginSuccess || !Online()) return;
  Info("load score.");
  const std::shared_ptr<platform::BackendClient> client = client_;
  work_->Run([client, handler]() -> BackendWorker::Step {
    std::vector<RankEntry> entries = RankRequests(*client);
    if (entries.empty()) return nullptr;
    return [handler, entries = std::move(entries)] {
      for (const RankEntry& entry : entries) {
        if (handler) handler(entry.rank, entry.rankCount, entry.score, std::string());
      }
    };
  });
}

std::vector<BackendManager::RankEntry> BackendManager::RankRequests(platform::BackendClient& client) {
  std::vector<RankEntry> found;
  const platform::BackendResult tables = client.GetRankTableList();
  if (!tables.IsSuccess()) return found;
  const nlohmann::json& json = tables.GetReturnValuetoJSON();
  const auto rows = json.find("rows");
  if (rows == json.end() || !rows->is_array()) return found;
  Info("load score success, board count : " + std::to_string(rows->size()));
  for (const nlohmann::json& table : *rows) {
    const std::string uuid = table.is_object() && table.contains("uuid") ? TextOf(table["uuid"]) : "";
    const platform::BackendResult mine = client.GetMyRank(uuid, 0);
    Info("rank table uuid : " + uuid);
    platform::Log::Info(std::string("(BackendManager)\n") + mine.ToString());
    Info("statusCode : " + mine.GetStatusCode());
    if (mine.StatusCode() == 404 || mine.StatusCode() == 413 || !mine.IsSuccess()) continue;
    const nlohmann::json& answer = mine.GetReturnValuetoJSON();
    const auto total = answer.find("totalCount");
    const int rankCount = total != answer.end() ? ClampToInt(NumberOf(*total).value_or(0)) : 0;
    const auto entries = answer.find("rows");
    if (entries == answer.end() || !entries->is_array()) continue;
    for (const nlohmann::json& entry : *entries) {
      if (!entry.is_object()) continue;
      const auto rank = entry.contains("rank") ? NumberOf(entry["rank"]) : std::nullopt;
      const auto score = entry.contains("score") ? NumberOf(entry["score"]) : std::nullopt;
      if (!rank || !score) continue;
      found.push_back({ClampToInt(*rank), rankCount, ClampToInt(*score)});
    }
  }
  return found;
}

}  // namespace deepdrill
