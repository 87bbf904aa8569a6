#pragma once
// The game's only client of the online backend: signs the player in with the account bound
// to the device (creating it and a random nickname the first time), measures the device
// clock against the server clock, keeps the best score in the private table "Score" that
// feeds the real-time ranking, and reads the player's rank back for the ranking panel.
// Initialisation and sign-in answer on the backend's worker thread; their outcome is
// recorded there and handled by the frame step on the main thread. The other requests run
// in the frame for the embedded backend; for a ranking server they run off the frame and
// their answers are taken up by a later frame (BackendWorker). A device without
// internet reaches none of it: the player stays logged out and the clock uncorrected.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/Ref.h"
#include "platform/services/BackendClient.h"

namespace deepdrill {

class BackendWorker;

class BackendManager : public platform::Component {
 public:
  /// Receives one ranking entry of the player: rank, entries in that ranking, score, id.
  using LoadScoreHandler = std::function<void(int rank, int rankCount, int score, std::string id)>;

  /// Most nicknames drawn in one sign-in; the next sign-in tries again when all are taken.
  static constexpr int kMaxNicknameAttempts = 20;
  static constexpr int kNicknameLength = 10;
  static constexpr std::string_view kNicknameAlphabet =
      "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

  BackendManager();
  ~BackendManager() override;

  /// Told each time a login's ranking row is known, so a game scene already standing can
  /// bring its record and start screen level with the ranking; empty: no one is told. The
  /// game sets it where it builds the manager.
  std::function<void()> loggedIn;

  /// The manager of the loaded scenes, or nullptr when none exists.
  static BackendManager* Instance();

  /// Device clock minus server clock in whole seconds; 0 until measured.
  int TimeGap() const { return timeGap_; }
  /// The server-corrected local time: the device's now minus TimeGap seconds, held within
  /// the calendar's four-digit years.
  platform::DateTime DateTimeNow() const;
  /// True while a sign-in is an account creation rather than a login.
  bool IsSignUpProcess() const;

  /// Stores score, or the higher OnlineBestScore, as the player's ranking value when logged
  /// in and online; nothing otherwise.
  void ReportScore(int score);
  /// The score the player's ranking row holds as far as this manager knows: read from the row
  /// at each login that finds it, raised by each report once its row is written and the
  /// ranking has answered (a report that failed leaves it, so the best is reported again);
  /// nullopt before either.
  std::optional<int> OnlineBestScore() const { return onlineBest_; }
  /// True once a login has found out whether the player's ranking row exists (its rows
  /// read, or a fresh account named), so a report neither adds a second row nor lowers it.
  bool IsScoreRowKnown() const { return scoreRowKnown_; }
  /// Calls handler once per ranking that holds the player, in ranking order, when logged in
  /// and online.
  void LoadScore(const LoadScoreHandler& handler);

  /// Reads "YYYY-MM-DDTHH:MM:SS.fff" and a zone letter as a UTC moment, the fraction
  /// dropped; nullopt for any other text.
  static std::optional<platform::DateTime> ParseServerTime(std::string_view utcTime);

  /// Blocks until every request asked so far has been answered; a later frame takes the
  /// answers. Headless runs wait so each frame goes the same way against a server too.
  void WaitIdle();

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  /// The player is logged in; reporting and loading scores need it.
  bool isLoginSuccess = false;

  /// Seconds between sign-ins while a ranking server cannot be reached.
  static constexpr double kSignInRetrySec = 30.0;

 private:
  struct SignInState;
  struct NicknameOutcome;
  struct RankEntry {
    int rank = 0;
    int rankCount = 0;
    int score = 0;
  };

  void HandleBackendCallback();
  void TokenSaved(const platform::BackendResult& saved, bool signUp);
  void NicknameStep();
  void NicknameLearnt(const NicknameOutcome& outcome);
  void TimeCheck();
  void ServerTimeAnswered(const platform::BackendResult& result);

  static void SignIn(const std::shared_ptr<SignInState>& state);
  // The requests alone, with no engine, store or scene: they may run off the frame.
  static NicknameOutcome NicknameRequests(platform::BackendClient& client, std::uint64_t seed);
  static std::vector<RankEntry> RankRequests(platform::BackendClient& client);

  std::shared_ptr<platform::BackendClient> client_;
  std::unique_ptr<BackendWorker> work_;
  std::shared_ptr<SignInState> state_;
  // The Score row as the requests know it, touched by them alone (one at a time): its
  // inDate and the highest value written into it.
  struct ReportRow {
    std::string inDate;
    std::optional<int> written;
  };
  std::shared_ptr<ReportRow> reportRow_;
  std::optional<double> retrySignInAtSec_;
  int timeGap_ = 0;
  std::optional<int> onlineBest_;
  bool scoreRowKnown_ = false;

  static inline platform::Ref<BackendManager> _instance;
};

}  // namespace deepdrill
