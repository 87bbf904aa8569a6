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

#include "game/DigGameManager.h"
#include "game/StoredKeys.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SeededRandom.h"
#include "platform/services/DeviceIdentifier.h"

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
};

// [SECTION] Start-up and the frame step

BackendManager::BackendManager() : state_(std::make_shared<SignInState>()) {}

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
  bool initCompleted = false;
  bool signUpConflict = false;
  bool pending = false;
  platform::BackendResult taken;
  bool signUp = false;
  {
    std::lock_guard lock(state_->mutex);
    std::swap(initCompleted, state_->initCompleted);
    std::swap(signUpConflict, state_->signUpConflict);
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
  if (!pending) return;

  Info("-------------Update(SaveToken)-------------");
  const platform::BackendResult saved = client_->SaveToken(taken);
  taken.Clear();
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
    // A game scene already standing learns of the login now; one loaded later at its start.
    if (DigGameManager* game = DigGameManager::Instance()) game->OnLoggedIn();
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

void BackendManager::NicknameStep() {
  const platform::BackendResult info = client_->GetUserInfo();
  if (!info.IsSuccess()) return;
  const nlohmann::json& json = info.GetReturnValuetoJSON();
  const auto row = json.find("row");
  bool hasNickname = false;
  if (row != json.end() && row->is_object()) {
    const auto nickname = row->find("nickname");
    hasNickname = nickname != row->end() && nickname->is_string() && !nickname->get<std::string>().empty();
  }

  if (!hasNickname) {
    auto random = platform::SeededRandom::FromSeed64(
        static_cast<std::uint64_t>(platform::Clock::DeviceNow().MillisecondsSinceEpoch()));
    for (int attempt = 0; attempt < kMaxNicknameAttempts; ++attempt) {
      const std::string nickname = RandomNickname(random);
      const platform::BackendResult check = client_->CheckNicknameDuplication(nickname);
      const int code = check.StatusCode();
      if (!check.IsSuccess() || code == 400 || code == 409) continue;
      const platform::BackendResult created = client_->CreateNickname(nickname);
      Info("create nickname : " + StatusLine(created));
      // A player without a name has never been ranked: the first report makes the row.
      if (created.IsSuccess()) scoreRowKnown_ = true;
      return;
    }
    platform::Log::Warning(std::string(kPrefix) + "no free nickname in " + std::to_string(kMaxNicknameAttempts) +
                           " draws; the next sign-in draws again");
    return;
  }

  const platform::BackendResult rows = client_->GetMyData(kScoreTable);
  if (!rows.IsSuccess()) return;
  const auto list = rows.GetReturnValuetoJSON().find("rows");
  if (list == rows.GetReturnValuetoJSON().end() || !list->is_array()) return;
  if (list->empty()) {
    scoreRowKnown_ = true;
    return;
  }
  const nlohmann::json& first = (*list)[0];
  if (!first.is_object()) return;
  const auto inDate = first.find("inDate");
  if (inDate == first.end()) return;
  const std::string value = TextOf(*inDate);
  if (value.empty()) return;
  platform::KeyValueStore::Active().SetString(StoredKeys::kReportScoreIndate, value);
  // After a reinstall the row is all that is left of the best score: it must neither be
  // lowered by the fresh record's reports nor be missing from the record (the game takes it
  // when it learns of the login).
  const auto score = first.find(std::string(kScoreColumn));
  const std::optional<long long> best = score != first.end() ? NumberOf(*score) : std::nullopt;
  if (!best) return;
  onlineBest_ = std::max(onlineBest_.value_or(INT32_MIN), ClampToInt(*best));
  scoreRowKnown_ = true;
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
  const platform::BackendResult result = client_->GetServerTime();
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
  onlineBest_ = score;
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  std::string inDate = store.GetString(StoredKeys::kReportScoreIndate);
  const nlohmann::json parameters = {{std::string(kScoreColumn), score}};
  if (inDate.empty()) {
    const platform::BackendResult inserted = client_->Insert(kScoreTable, parameters);
    inDate = inserted.GetInDate();
    Info("insert score, indate : " + inDate);
    // A failed insert leaves the identifier empty, so the next report inserts again.
    if (inDate.empty()) return;
    store.SetString(StoredKeys::kReportScoreIndate, inDate);
    scoreRowKnown_ = true;
  } else {
    client_->Update(kScoreTable, inDate, parameters);
    Info("Update score, indate : " + inDate);
  }
  client_->UpdateRankingScore(kScoreTable, kScoreColumn, score, inDate);
}

void BackendManager::LoadScore(const LoadScoreHandler& handler) {
  if (!isLoginSuccess || !Online()) return;
  Info("load score.");
  const platform::BackendResult tables = client_->GetRankTableList();
  if (!tables.IsSuccess()) return;
  const nlohmann::json& json = tables.GetReturnValuetoJSON();
  const auto rows = json.find("rows");
  if (rows == json.end() || !rows->is_array()) return;
  Info("load score success, board count : " + std::to_string(rows->size()));
  for (const nlohmann::json& table : *rows) {
    const std::string uuid = table.is_object() && table.contains("uuid") ? TextOf(table["uuid"]) : "";
    const platform::BackendResult mine = client_->GetMyRank(uuid, 0);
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
      if (handler) handler(ClampToInt(*rank), rankCount, ClampToInt(*score), std::string());
    }
  }
}

}  // namespace deepdrill
