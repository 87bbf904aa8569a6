/*
 * Exercises accounts, sessions, private rows and rankings of the embedded backend, with a database
 * file in a fresh folder for each test. Sign-up and login answer through callbacks, so the helpers
 * wait for the backend to fall idle before they return the answer. Saving that answer makes its
 * session the current one, and the requests after it act for that player. Time comes from a field
 * of the fixture, which makes the expected dates exact. Some tests build further backends from
 * changed options, or read and edit the database file directly.
 */
#include "platform/services/EmbeddedBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/services/PasswordHash.h"
#include "platform/services/SecureRandom.h"
#include "platform/services/Sha256.h"

namespace deepdrill::platform {
namespace {

class EmbeddedBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps concurrent runs apart. Nothing here creates the folder, so opening
    // the backend has to do it.
    folder_ = std::filesystem::temp_directory_path() / ("deepdrill-backend-" + SecureRandom::Hex(6));
    backend_ = Open();
  }
  void TearDown() override {
    // The backend holds the database open, so it is closed before its folder is removed.
    backend_.reset();
    std::filesystem::remove_all(folder_);
  }

  EmbeddedBackend::Options Options() {
    EmbeddedBackend::Options options;
    options.file = folder_ / EmbeddedBackend::kFileName;
    options.passwordCost = PasswordHash::Minimum();
    // Both rankings are fed by the same column, so one reported score enters both of them.
    options.rankings = {{"Best score", "Score", "val"}, {"Weekly", "Score", "val"}};
    // The clock is read through the fixture at each call, so a backend made from these options
    // must not outlive the fixture.
    options.utcNow = [this] { return serverUtc_; };
    return options;
  }
  // Opens a backend on the fixture's file and waits until it is ready. In "backend_ = Open()" the
  // new backend is opened before the old one is closed, so both have the file open for a moment
  // unless backend_ is reset first.
  std::unique_ptr<EmbeddedBackend> Open() {
    auto backend = std::make_unique<EmbeddedBackend>(Options());
    bool answered = false;
    backend->Initialize([&answered] { answered = true; });
    backend->WaitIdle();
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(backend->IsInitialized()) << backend->InitializationError();
    return backend;
  }

  // The callback writes to a local by reference. Waiting for idle before returning is what keeps
  // that reference valid and the answer complete.
  BackendResult SignUp(const std::string& id, const std::string& password, const std::string& extra = "extra") {
    BackendResult answer;
    backend_->CustomSignUp(id, password, extra, [&answer](BackendResult result) { answer = std::move(result); });
    backend_->WaitIdle();
    return answer;
  }
  BackendResult Login(const std::string& id, const std::string& password) {
    BackendResult answer;
    backend_->CustomLogin(id, password, "", [&answer](BackendResult result) { answer = std::move(result); });
    backend_->WaitIdle();
    return answer;
  }
  // A new player signed in with a saved session.
  void Player(const std::string& id) {
    // The password follows from the id, so a test can sign the same player in again: "mid" has
    // "pw-mid".
    const BackendResult signedUp = SignUp(id, "pw-" + id);
    ASSERT_EQ(signedUp.StatusCode(), 201) << signedUp.ToString();
    ASSERT_TRUE(backend_->SaveToken(signedUp).IsSuccess());
  }
  // The signed-in player's score row, reported to the rankings.
  std::string Score(int value) {
    const BackendResult inserted = backend_->Insert("Score", {{"val", value}});
    EXPECT_EQ(inserted.StatusCode(), 200) << inserted.ToString();
    // The row is named by the inDate that the insert answered with. The same value is the key for
    // later updates, which is why it is returned.
    EXPECT_EQ(backend_->UpdateRankingScore("Score", "val", value, inserted.GetInDate()).StatusCode(), 204);
    return inserted.GetInDate();
  }
  // Reads the database together with SQLite's write-ahead log and shared-memory file, since recent
  // writes may still be in the log alone. A file that does not exist adds nothing.
  std::string FileBytes() const {
    std::string bytes;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::ifstream in(folder_ / (std::string(EmbeddedBackend::kFileName) + suffix), std::ios::binary);
      bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
  }
  // Values come wrapped by type, so the text of the uuid sits under "S". A session must have been
  // saved first, as the list is refused without one.
  std::string FirstRankingUuid() {
    return backend_->GetRankTableList().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
  }

  std::filesystem::path folder_;
  // The quarter second makes the milliseconds visible in the expected dates.
  DateTime serverUtc_ = DateTime::FromCivil(2026, 12, 22, 9, 30, 0, 250);
  // Declared last and so destroyed first, while the clock it reads still exists.
  std::unique_ptr<EmbeddedBackend> backend_;
};

TEST_F(EmbeddedBackendTest, AccountsKeepNoSecretInTheClear) {
  const std::string id = "device-7f3a-identifier";
  const std::string password = "correct horse battery staple";
  const std::string extra = "extra-field-value";
  EXPECT_EQ(SignUp(id, password, extra).StatusCode(), 201);
  // A taken id is refused whatever the password. A wrong password and an unknown id below get the
  // same 401, so the status of a login does not tell whether the id exists.
  EXPECT_EQ(SignUp(id, "another password").GetStatusCode(), "409");
  EXPECT_EQ(Login(id, "wrong password").StatusCode(), 401);
  EXPECT_EQ(Login("unknown id", password).StatusCode(), 401);
  const BackendResult login = Login(id, password);
  ASSERT_EQ(login.StatusCode(), 200);
  ASSERT_TRUE(backend_->SaveToken(login).IsSuccess());

  const std::string token = login.SessionToken();
  // The session token is given out by SessionToken alone. The printed answer and its JSON leave it
  // out, so logging an answer does not reveal it.
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(login.ToString().find(token), std::string::npos);
  EXPECT_EQ(login.GetReturnValuetoJSON().dump().find(token), std::string::npos);

  // The file on disk, journal included, holds none of the secrets as written.
  const std::string bytes = FileBytes();
  // With no bytes read, the searches below would all pass without checking anything.
  ASSERT_FALSE(bytes.empty());
  for (const std::string& secret : {id, password, extra, token}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  }
}

// Accounts made while passwords were PBKDF2 digests keep signing in; the first good login
// moves the account to an Argon2id string, a wrong password moves nothing.
TEST_F(EmbeddedBackendTest, EarlierPasswordDigestsStillSignInAndAreRehashed) {
  ASSERT_EQ(SignUp("device-old", "old password").StatusCode(), 201);
  // Closes the backend so that the row can be rewritten through a separate connection.
  backend_.reset();
  // Reads the stored hash through a connection of its own. The file holds a single account, so the
  // first row is the right one; without a row the result is empty.
  const auto stored = [this] {
    sqlite3* db = nullptr;
    sqlite3_open((folder_ / EmbeddedBackend::kFileName).c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts", -1, &statement, nullptr);
    std::string hash = sqlite3_step(statement) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                           : "";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return hash;
  };
  // The row as the earlier build wrote it: a salt, a round count and the hexadecimal digest.
  const std::string salt = "00112233445566778899aabbccddeeff";
  // The salt goes in as its 32 characters, not as the 16 bytes they would decode to. The 32-byte
  // result becomes 64 hexadecimal digits.
  const std::string digest =
      Sha256::ToHex(Sha256::Pbkdf2(Sha256::Bytes("old password"), Sha256::Bytes(salt), 7, 32));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / EmbeddedBackend::kFileName).c_str(), &db), SQLITE_OK);
    // No WHERE clause is needed while the file holds one account. The round count must match the 7
    // used for the digest above.
    const std::string sql = "UPDATE accounts SET salt = '" + salt + "', iterations = 7, password_hash = '" + digest + "'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  backend_ = Open();
  // The wrong password is tried while the old digest is still in place, since a good login
  // replaces it.
  EXPECT_EQ(Login("device-old", "wrong password").StatusCode(), 401);
  EXPECT_EQ(stored(), digest);
  EXPECT_EQ(Login("device-old", "old password").StatusCode(), 200);
  const std::string rehashed = stored();
  EXPECT_TRUE(PasswordHash::IsArgon2id(rehashed)) << rehashed;
  // Both passwords are tried once more, this time against the rehashed string.
  EXPECT_EQ(Login("device-old", "old password").StatusCode(), 200);
  EXPECT_EQ(Login("device-old", "wrong password").StatusCode(), 401);
}

// The device clock may read the engine, which belongs to the main thread: the worker's
// requests use the moment they were asked at.
TEST_F(EmbeddedBackendTest, TheWorkerNeverReadsTheClock) {
  std::mutex mutex;
  std::set<std::thread::id> readers;
  EmbeddedBackend::Options options = Options();
  // The fixture's own backend already has that file open, so this one does without it.
  options.file.clear();
  options.utcNow = [&] {
    // The lock matters if the rule is broken, as the worker and the main thread could then insert
    // at once.
    std::lock_guard lock(mutex);
    readers.insert(std::this_thread::get_id());
    return serverUtc_;
  };
  EmbeddedBackend backend(options);
  backend.Initialize(nullptr);
  BackendResult signedUp;
  BackendResult loggedIn;
  backend.CustomSignUp("id", "pw", "extra", [&signedUp](BackendResult r) { signedUp = std::move(r); });
  // Asked without waiting for the sign-up. The login can succeed only if requests are handled in
  // the order they were made.
  backend.CustomLogin("id", "pw", "", [&loggedIn](BackendResult r) { loggedIn = std::move(r); });
  backend.WaitIdle();
  EXPECT_EQ(signedUp.StatusCode(), 201) << signedUp.ToString();
  ASSERT_EQ(loggedIn.StatusCode(), 200) << loggedIn.ToString();
  ASSERT_TRUE(backend.SaveToken(loggedIn).IsSuccess());
  EXPECT_EQ(backend.GetUserInfo().GetReturnValuetoJSON()["row"]["inDate"], "2026-12-22T09:30:00.250Z");
  std::lock_guard lock(mutex);
  // Equality checks two things: no other thread read the clock, and this one did.
  EXPECT_EQ(readers, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(EmbeddedBackendTest, SessionsGateThePlayersRequests) {
  // Expects one code from each request that needs a player. The ranking "x" does not exist, yet
  // the answer must be 401 and not 404, so the session is checked before the arguments.
  const auto expectAllRefused = [this](int code, const char* when) {
    EXPECT_EQ(backend_->GetUserInfo().StatusCode(), code) << when;
    EXPECT_EQ(backend_->CheckNicknameDuplication("name").StatusCode(), code) << when;
    EXPECT_EQ(backend_->CreateNickname("name").StatusCode(), code) << when;
    EXPECT_EQ(backend_->Insert("Score", {{"val", 1}}).StatusCode(), code) << when;
    EXPECT_EQ(backend_->GetMyData("Score").StatusCode(), code) << when;
    EXPECT_EQ(backend_->GetRankTableList().StatusCode(), code) << when;
    EXPECT_EQ(backend_->GetMyRank("x", 0).StatusCode(), code) << when;
  };
  expectAllRefused(401, "before any sign-in");

  const BackendResult first = SignUp("one", "pw");
  // A success code is not enough: an answer that carries no session gives 400. A session that has
  // since ended gives 401 further down.
  EXPECT_EQ(backend_->SaveToken(BackendResult(200, "no session")).StatusCode(), 400);
  EXPECT_EQ(backend_->SaveToken(Login("one", "bad")).StatusCode(), 400);
  // A later sign-in of the same account ends the earlier session.
  const BackendResult second = Login("one", "pw");
  EXPECT_EQ(backend_->SaveToken(first).StatusCode(), 401);
  ASSERT_TRUE(backend_->SaveToken(second).IsSuccess());
  EXPECT_EQ(backend_->GetUserInfo().StatusCode(), 200);
}

TEST_F(EmbeddedBackendTest, NicknamesAreCheckedAndUnique) {
  // The holder takes the name, then the asker becomes the signed-in player, so "Taken" belongs to
  // somebody else in the checks below.
  Player("holder");
  ASSERT_EQ(backend_->CreateNickname("Taken").StatusCode(), 204);
  Player("asker");
  struct Case {
    std::string nickname;
    int code;
  };
  // Twenty characters is the longest name allowed, tried on both sides of the limit. Some literals
  // are split after an escape because a hexadecimal escape takes in every hex digit that follows:
  // "\xae" directly before "cba" would swallow all three letters.
  const Case cases[] = {
      {"Free1", 204},
      {"Taken", 409},
      {"", 400},
      {" lead", 400},
      {"trail ", 400},
      {"tab\tinside", 400},
      {std::string(21, 'a'), 400},
      {std::string(20, 'a'), 204},
      {"한글닉네임", 204},
      {std::string(20, 'a') + "\xed\x95\x9c", 400},  // twenty-one characters, one of them Hangul
      {"\xea\xb0\x80\xea\xb0\x80", 204},
      // Broken UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate.
      {"bad\x80", 400},
      {"cut\xe2\x82", 400},
      {"over\xc1\xbf", 400},
      {"sur\xed\xa0\x80", 400},
      // Bidirectional overrides and isolates, zero-width and other invisible format characters.
      {"abc\xe2\x80\xae" "cba", 400},  // U+202E right-to-left override
      {"abc\xe2\x81\xa6x", 400},  // U+2066 left-to-right isolate
      {"Tak\xe2\x80\x8b" "en", 400},  // U+200B zero-width space
      {"Tak\xe2\x80\x8d" "en", 400},  // U+200D zero-width joiner
      {"\xef\xbb\xbfTaken", 400},  // U+FEFF byte order mark
      {"Tak\xc2\xad" "en", 400},  // U+00AD soft hyphen
      {"tag\xf3\xa0\x80\x81", 400},  // U+E0001 language tag
      {"esc\xc2\x9b" "2J", 400},  // U+009B, a C1 control
      {"caf\xc3\xa9 \xf0\x9f\x98\x80", 204},  // accents and emoji stay allowed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(backend_->CheckNicknameDuplication(c.nickname).StatusCode(), c.code) << '"' << c.nickname << '"';
  }
  EXPECT_EQ(backend_->CreateNickname("Taken").StatusCode(), 409);
  // Neither the checks nor the refused request may leave the asker with a name.
  EXPECT_FALSE(backend_->GetUserInfo().GetReturnValuetoJSON()["row"].contains("nickname"));

  // Quotes and SQL in a name are only ever data.
  const std::string sly = "'\");DROP TABLE x;--";
  ASSERT_EQ(backend_->CreateNickname(sly).StatusCode(), 204);
  EXPECT_EQ(backend_->GetUserInfo().GetReturnValuetoJSON()["row"]["nickname"], sly);
  EXPECT_EQ(backend_->CheckNicknameDuplication(sly).StatusCode(), 204) << "the player's own name is not taken";
  // The holder's account still answers, so the statement inside the name was not run.
  EXPECT_EQ(Login("holder", "pw-holder").StatusCode(), 200);
}

TEST_F(EmbeddedBackendTest, PrivateRowsCarryInDatesAndWrappedValues) {
  Player("writer");
  const BackendResult first = backend_->Insert("Score", {{"val", 12}, {"note", "it's"}});
  // The clock stands still between the two inserts. Because inDate is the key that Update takes,
  // two rows of a player cannot share one, and the second moves from .250 to .251.
  const BackendResult second = backend_->Insert("Score", {{"val", 7}});
  ASSERT_EQ(first.StatusCode(), 200);
  EXPECT_EQ(first.GetInDate(), "2026-12-22T09:30:00.250Z");
  EXPECT_EQ(second.GetInDate(), "2026-12-22T09:30:00.251Z") << "same millisecond: the next free one";
  // Numbers and strings are accepted as values, as above; a boolean is not, nor is an array in
  // place of the object of columns.
  EXPECT_EQ(backend_->Insert("Score", {{"val", true}}).StatusCode(), 400);
  EXPECT_EQ(backend_->Insert("Score", nlohmann::json::array()).StatusCode(), 400);

  // Sends one column only. The note must survive, so an update merges into the row and does not
  // replace it. Numbers come back as text: 30 is read as "30" under "N".
  ASSERT_EQ(backend_->Update("Score", first.GetInDate(), {{"val", 30}}).StatusCode(), 204);
  const nlohmann::json rows = backend_->GetMyData("Score").GetReturnValuetoJSON()["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["inDate"], nlohmann::json({{"S", first.GetInDate()}}));
  EXPECT_EQ(rows[0]["val"], nlohmann::json({{"N", "30"}}));
  EXPECT_EQ(rows[0]["note"], nlohmann::json({{"S", "it's"}}));
  EXPECT_EQ(rows[1]["val"], nlohmann::json({{"N", "7"}}));

  // Rows are private: another player neither sees nor changes them.
  Player("reader");
  EXPECT_TRUE(backend_->GetMyData("Score").GetReturnValuetoJSON()["rows"].empty());
  // Another player's row answers as if it did not exist.
  EXPECT_EQ(backend_->Update("Score", first.GetInDate(), {{"val", 1}}).StatusCode(), 404);
  EXPECT_EQ(backend_->UpdateRankingScore("Score", "val", 1, first.GetInDate()).StatusCode(), 404);
}

TEST_F(EmbeddedBackendTest, RankingsFollowTheFeedingColumn) {
  Player("low");
  Score(100);
  Player("high");
  Score(900);
  Player("mid");
  // The row is kept because its score is raised later, once this player is signed in again.
  const std::string row = Score(400);
  // Signed in without a score, which gives a player who is missing from the rankings and owns no
  // row.
  Player("absent");

  const nlohmann::json tables = backend_->GetRankTableList().GetReturnValuetoJSON()["rows"];
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]["title"]["S"], "Best score");
  EXPECT_EQ(tables[1]["title"]["S"], "Weekly");
  const std::string uuid = FirstRankingUuid();
  EXPECT_EQ(backend_->GetMyRank(uuid, 0).StatusCode(), 404) << "no entry yet";
  EXPECT_EQ(backend_->UpdateRankingScore("Score", "other", 5, row).StatusCode(), 404) << "not this player's row";

  ASSERT_EQ(Login("mid", "pw-mid").StatusCode(), 200);
  // Saves the answer of a login made on the spot. Each login ends the session before it, so only
  // the newest answer can be saved.
  ASSERT_TRUE(backend_->SaveToken(Login("mid", "pw-mid")).IsSuccess());
  // One report per player fed both rankings, so 400 is second of three, between 900 and 100, in
  // each of them.
  for (const auto& table : tables) {
    const BackendResult mine = backend_->GetMyRank(table["uuid"]["S"].get<std::string>(), 0);
    ASSERT_EQ(mine.StatusCode(), 200) << mine.ToString();
    const nlohmann::json& answer = mine.GetReturnValuetoJSON();
    EXPECT_EQ(answer["totalCount"], 3);
    ASSERT_EQ(answer["rows"].size(), 1u);
    EXPECT_EQ(answer["rows"][0]["rank"], nlohmann::json({{"N", "2"}}));
    EXPECT_EQ(answer["rows"][0]["score"], nlohmann::json({{"N", "400"}}));
  }
  // Rank 2 with one neighbour on each side gives ranks 1 to 3.
  EXPECT_EQ(backend_->GetMyRank(uuid, 1).GetReturnValuetoJSON()["rows"].size(), 3u) << "one neighbour each side";

  // A new value moves the player at once.
  ASSERT_EQ(backend_->UpdateRankingScore("Score", "val", 1000, row).StatusCode(), 204);
  // Going from 400 to 1000 passes the 900, and the old entry is replaced, so there are still three
  // rows. The report also writes the value into the player's own row, as read back below.
  const nlohmann::json top = backend_->GetRankList(uuid, 10, 0).GetReturnValuetoJSON();
  ASSERT_EQ(top["rows"].size(), 3u);
  EXPECT_EQ(top["rows"][0]["score"]["N"], "1000");
  EXPECT_EQ(top["rows"][1]["score"]["N"], "900");
  EXPECT_EQ(top["rows"][2]["score"]["N"], "100");
  EXPECT_EQ(backend_->GetMyData("Score").GetReturnValuetoJSON()["rows"][0]["val"]["N"], "1000");
  EXPECT_EQ(backend_->GetRankList(uuid, 0, 0).StatusCode(), 400);
  EXPECT_EQ(backend_->GetRankList("no-such-ranking", 10, 0).StatusCode(), 404);
}

TEST_F(EmbeddedBackendTest, EverythingSurvivesReopeningTheFile) {
  Player("keeper");
  ASSERT_EQ(backend_->CreateNickname("Keeper").StatusCode(), 204);
  Score(55);
  const std::string uuid = FirstRankingUuid();
  backend_ = Open();
  const BackendResult login = Login("keeper", "pw-keeper");
  ASSERT_EQ(login.StatusCode(), 200);
  ASSERT_TRUE(backend_->SaveToken(login).IsSuccess());
  EXPECT_EQ(backend_->GetUserInfo().GetReturnValuetoJSON()["row"]["nickname"], "Keeper");
  // A ranking keeps its uuid when the file is opened again, so one remembered from an earlier run
  // still finds it.
  EXPECT_EQ(FirstRankingUuid(), uuid);
  EXPECT_EQ(backend_->GetMyRank(uuid, 0).GetReturnValuetoJSON()["rows"][0]["score"]["N"], "55");
}

TEST_F(EmbeddedBackendTest, ServerTimeIsTheShiftedClock) {
  EmbeddedBackend::Options options = Options();
  // Minus 660.5 seconds is 11 minutes and half a second back: 09:30:00.250 becomes 09:18:59.750.
  options.serverOffsetSec = -660.5;
  EmbeddedBackend shifted(options);
  EXPECT_EQ(shifted.GetServerTime().StatusCode(), 503) << "not initialised yet";
  shifted.Initialize(nullptr);
  shifted.WaitIdle();
  EXPECT_EQ(shifted.GetServerTime().GetReturnValuetoJSON()["utcTime"], "2026-12-22T09:18:59.750Z");
}

TEST_F(EmbeddedBackendTest, AnUnopenableFileLeavesTheClientUninitialised) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> prepare;
  };
  const Case cases[] = {
      {"a folder in the way", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }},
      {"not a database",
       [](const std::filesystem::path& file) {
         std::filesystem::create_directories(file.parent_path());
         // Filled with text that has no SQLite header, so the file exists but cannot be read as a
         // database.
         std::ofstream(file) << std::string(4096, 'x');
       }},
  };
  for (const Case& c : cases) {
    EmbeddedBackend::Options options = Options();
    // Each case gets a subfolder of its own, away from the file that the fixture's backend has
    // open.
    options.file = folder_ / c.name / EmbeddedBackend::kFileName;
    c.prepare(options.file);
    EmbeddedBackend broken(options);
    bool answered = false;
    // The callback has to come on failure too, or a caller waiting for it would never go on.
    // Whether it worked is told by IsInitialized and the error text.
    broken.Initialize([&answered] { answered = true; });
    broken.WaitIdle();
    EXPECT_TRUE(answered) << c.name;
    EXPECT_FALSE(broken.IsInitialized()) << c.name;
    EXPECT_FALSE(broken.InitializationError().empty()) << c.name;
    EXPECT_EQ(broken.GetServerTime().StatusCode(), 503) << c.name;
    BackendResult signUp;
    // Requests answered by callback must also report the failure, not stay silent.
    broken.CustomSignUp("id", "pw", "", [&signUp](BackendResult result) { signUp = std::move(result); });
    broken.WaitIdle();
    EXPECT_EQ(signUp.StatusCode(), 503) << c.name;
  }
}

}  // namespace
}  // namespace deepdrill::platform
