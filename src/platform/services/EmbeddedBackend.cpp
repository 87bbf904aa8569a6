// EmbeddedBackend on SQLite.
//
// Index
//   [SECTION] Helpers (statements, values, names)
//   [SECTION] Worker
//   [SECTION] Start-up and schema
//   [SECTION] Accounts and sessions
//   [SECTION] Nickname
//   [SECTION] Private tables
//   [SECTION] Rankings
//   [SECTION] Server time

#include "platform/services/EmbeddedBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/SqliteFile.h"
#include "platform/SqliteStatement.h"
#include "platform/services/BackendRules.h"
#include "platform/services/PasswordHash.h"
#include "platform/services/SecureRandom.h"
#include "platform/services/Sha256.h"

namespace deepdrill::platform {

// [SECTION] Helpers (statements, values, names)

namespace {

// Five seconds: how long a statement waits for a lock that another connection holds on the file
// before SQLite gives up with a busy error. Both the working connection and the one opened by
// CommitToFile use it.
constexpr int kBusyTimeoutMs = 5000;
// Counted in random bytes, not characters: each byte becomes two hexadecimal digits, so a session
// token is 64 characters long.
constexpr int kTokenBytes = 32;
constexpr int kRankingIdBytes = 16;
// Part of the stored format: legacy digests were made at this length, so another value would make
// the comparison in LoginLocked fail for accounts that still have one.
constexpr std::size_t kLegacyPasswordBytes = 32;
constexpr const char* kTimeFormat = BackendRules::kTimeFormat;

// Runs at every successful opening, so each statement has to tolerate objects that exist; a column
// added here would not reach a table already in a file. The nickname may be NULL, and SQLite lets
// a UNIQUE column hold many NULLs, so accounts without a name do not collide. As an INTEGER
// PRIMARY KEY, account is the rowid itself, which SignUpLocked relies on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  account INTEGER PRIMARY KEY,
  id_digest TEXT NOT NULL UNIQUE,
  salt TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  iterations INTEGER NOT NULL,
  extra_digest TEXT NOT NULL,
  nickname TEXT UNIQUE,
  in_date TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS sessions (
  token_digest TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(account),
  issued TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS table_rows (
  in_date TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(account),
  table_name TEXT NOT NULL,
  data TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS table_rows_owner ON table_rows (account, table_name, in_date);
CREATE TABLE IF NOT EXISTS rankings (
  uuid TEXT PRIMARY KEY,
  title TEXT NOT NULL UNIQUE,
  table_name TEXT NOT NULL,
  column_name TEXT NOT NULL,
  position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ranking_entries (
  uuid TEXT NOT NULL REFERENCES rankings(uuid),
  account INTEGER NOT NULL REFERENCES accounts(account),
  score INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY (uuid, account));
)sql";

using Statement = SqliteStatement;

void Exec(sqlite3* db, const char* sql) { SqliteStatement::Exec(db, sql); }

// Runs a request body; a database fault becomes a 500 answer instead of an exception
// escaping into the game.
template <class Body>
BackendResult Guarded(Body body) {
  // Catches what derives from std::exception, which includes the JSON library's errors as well as
  // the runtime errors thrown in this code. The body runs under the caller's lock, which is still
  // released normally after a fault.
  try {
    return body();
  } catch (const std::exception& e) {
    return BackendResult(500, std::string("backend storage error: ") + e.what());
  }
}

// Request bodies return this before preparing a statement, because db_ stays null until OpenLocked
// has succeeded.
BackendResult NotReady() { return BackendResult(503, "the backend is not initialized"); }
BackendResult Unauthorized() { return BackendResult(401, "bad token: sign in first"); }

// Carries no salt, so equal texts give equal digests. That is what lets an account id or a session
// token be found with a plain equality lookup while the table holds only the digest.
std::string Digest(std::string_view text) { return Sha256::ToHex(Sha256::Hash(text)); }

// Accounts made before passwords moved to Argon2id kept salted PBKDF2-HMAC-SHA256 digests;
// they still sign in, and the next sign-in replaces the digest with an Argon2id string.
std::string LegacyPasswordDigest(std::string_view password, std::string_view saltHex, int iterations) {
  // Password, salt, iteration count and output length must all be those used when the account was
  // made; a change in one of them yields a different digest and the login is refused.
  return Sha256::ToHex(
      Sha256::Pbkdf2(Sha256::Bytes(password), Sha256::Bytes(saltHex), iterations, kLegacyPasswordBytes));
}

}  // namespace

// [SECTION] Worker

EmbeddedBackend::EmbeddedBackend(Options options) : options_(std::move(options)) {}

EmbeddedBackend::~EmbeddedBackend() {
  // The worker stops before the lock is taken: its tasks use this object and lock dbMutex_
  // themselves, so waiting for them with the mutex held would deadlock, and closing first would
  // take the database away from them.
  worker_.Stop();
  std::lock_guard lock(dbMutex_);
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

// Tasks run one after another, so a login asked for right after Initialize finds the database
// opened, or answers 503 if the opening failed.
void EmbeddedBackend::Post(std::function<void()> task) { worker_.Post(std::move(task)); }

// Must not be called from a completion handler, which runs on the worker and would wait for
// itself, nor with dbMutex_ held, since waiting tasks may need it.
void EmbeddedBackend::WaitIdle() { worker_.WaitIdle(); }

// [SECTION] Start-up and schema

void EmbeddedBackend::Initialize(std::function<void()> onInitialized) {
  Post([this, onInitialized = std::move(onInitialized)] {
    {
      // The lock ends with this block, before the handler runs, so the handler can call requests
      // that take the same non-recursive mutex.
      std::lock_guard lock(dbMutex_);
      OpenLocked();
    }
    // Called on the worker thread and after a failed opening too; the handler has to ask
    // IsInitialized to learn which it was.
    if (onInitialized) onInitialized();
  });
}

// Also empty before the first opening has run, so an empty text alone does not mean the client is
// ready. The lock is needed because the worker assigns the string.
std::string EmbeddedBackend::InitializationError() const {
  std::lock_guard lock(dbMutex_);
  return initializationError_;
}

// Builds everything on a local handle and stores it in db_ only after schema and rankings are in
// place. A failure at any step leaves db_ null, so other requests never meet a half-prepared
// database and a later Initialize can try again.
void EmbeddedBackend::OpenLocked() {
  // A repeated Initialize after a success keeps the open database; its handler is still called.
  if (db_ != nullptr) return;
  sqlite3* db = nullptr;
  try {
    const bool inMemory = options_.file.empty();
    if (!inMemory && options_.file.has_parent_path()) {
      // The error is not examined: for an unstaged file, a folder that is still missing makes the
      // open below fail, and that failure is reported.
      std::error_code error;
      std::filesystem::create_directories(options_.file.parent_path(), error);
    }
    const bool staged = !inMemory && options_.staged;
    // The accounts' digests and sessions are the player's alone.
    if (!inMemory && !staged) CreateOwnerOnlyFile(options_.file);
    // A staged client and one without a file both work in memory; they differ in that the staged
    // one is filled from the file below and can be written back by CommitToFile.
    const std::string name = inMemory || staged ? std::string(":memory:") : options_.file.string();
    // SQLite usually returns a handle even when opening fails, to carry the error message, so the
    // outer catch still has to close it. A null handle means there was no memory for one.
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      throw std::runtime_error(db ? sqlite3_errmsg(db) : "out of memory");
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A staged file that does not exist yet is no error: the copy starts empty and the schema
    // below fills it in. The copy comes before the schema, so tables absent from an older file are
    // added to the copy in memory.
    if (std::error_code missing; staged && std::filesystem::exists(options_.file, missing)) {
      std::string error;
      sqlite3* source = SqliteFile::OpenReadOnly(options_.file, &error);
      const bool copied = source != nullptr && SqliteFile::CopyDatabase(source, db, &error);
      // Closed before the throw so that a failed copy does not leak the connection; for a source
      // that never opened, sqlite3_close does nothing with null.
      sqlite3_close(source);
      if (!copied) throw std::runtime_error(error);
    }
    // Write-ahead logging needs a real file, so databases in memory skip it.
    if (!inMemory && !staged) Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    Exec(db, "PRAGMA foreign_keys=ON;");
    Exec(db, kSchema);
    // Takes the write lock at once, so another connection to the same file cannot add a title
    // between the UPDATE and the INSERT below. The rankings are registered together or not at all.
    Exec(db, "BEGIN IMMEDIATE");
    try {
      for (std::size_t position = 0; position < options_.rankings.size(); ++position) {
        const BackendRankingDefinition& ranking = options_.rankings[position];
        // Updating by title first keeps the uuid of a known ranking, and with it the entries
        // stored under that uuid. With the default options the first opening inserts "Best score"
        // at position 0; the next one only updates that row.
        Statement update(db, "UPDATE rankings SET table_name = ?1, column_name = ?2, position = ?3 WHERE title = ?4");
        update.Bind(1, ranking.table).Bind(2, ranking.column).Bind(3, static_cast<std::int64_t>(position));
        update.Bind(4, ranking.title).Run();
        // SQLite counts rows matched by the WHERE clause even if their values stay the same, so an
        // unchanged ranking also gives 1 here and is not inserted twice.
        if (sqlite3_changes(db) > 0) continue;
        Statement insert(db,
                         "INSERT INTO rankings (uuid, title, table_name, column_name, position) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, SecureRandom::Hex(kRankingIdBytes)).Bind(2, ranking.title).Bind(3, ranking.table);
        insert.Bind(4, ranking.column).Bind(5, static_cast<std::int64_t>(position)).Run();
      }
      Exec(db, "COMMIT");
    } catch (...) {
      // The result of the rollback is ignored, so the error rethrown is the one that caused it.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (const std::exception& e) {
    if (db != nullptr) sqlite3_close(db);
    initializationError_ = options_.file.string() + ": " + e.what();
    initialized_ = false;
    return;
  }
  db_ = db;
  initializationError_.clear();
  // Atomic because IsInitialized and GetServerTime read it without taking dbMutex_.
  initialized_ = true;
}

bool EmbeddedBackend::CommitToFile(std::string* error) {
  std::lock_guard lock(dbMutex_);
  // An unstaged client has been writing to its file all along, so there is nothing left to copy.
  if (!options_.staged || options_.file.empty() || db_ == nullptr) return true;
  std::error_code ec;
  if (options_.file.has_parent_path()) std::filesystem::create_directories(options_.file.parent_path(), ec);
  CreateOwnerOnlyFile(options_.file);
  sqlite3* destination = nullptr;
  bool done = sqlite3_open_v2(options_.file.c_str(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
  std::string reason;
  if (done) {
    sqlite3_busy_timeout(destination, kBusyTimeoutMs);
    // The file keeps the journal of every other opening; the copy is one transaction.
    done = sqlite3_exec(destination, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                        nullptr) == SQLITE_OK &&
           SqliteFile::CopyDatabase(db_, destination, &reason);
  }
  if (!done && reason.empty()) reason = destination ? sqlite3_errmsg(destination) : "out of memory";
  sqlite3_close(destination);
  if (!done && error) *error = "cannot write the backend file " + options_.file.string() + ": " + reason;
  // The copy in memory stays open in either case, so the client goes on working and a failed
  // commit can be tried again.
  return done;
}

// [SECTION] Accounts and sessions

void EmbeddedBackend::CustomSignUp(std::string id, std::string password, std::string extra, Completion done) {
  // The clock is read here, on the asking thread: the device clock may read the engine's
  // time, which the worker must not touch.
  Post([this, id = std::move(id), password = std::move(password), extra = std::move(extra),
        done = std::move(done), now = ServerUtcNow()] {
    BackendResult result;
    {
      // Released before the handler is called, so the handler can pass its result straight to
      // SaveToken, which locks the same mutex.
      std::lock_guard lock(dbMutex_);
      result = SignUpLocked(id, password, extra, now);
    }
    if (done) done(std::move(result));
  });
}

void EmbeddedBackend::CustomLogin(std::string id, std::string password, std::string extra, Completion done) {
  (void)extra;  // only account creation records it
  // The moment is captured when the login is asked for, as in CustomSignUp, so the session's issue
  // time does not include the wait in the queue.
  Post([this, id = std::move(id), password = std::move(password), done = std::move(done), now = ServerUtcNow()] {
    BackendResult result;
    {
      std::lock_guard lock(dbMutex_);
      result = LoginLocked(id, password, now);
    }
    if (done) done(std::move(result));
  });
}

BackendResult EmbeddedBackend::SignUpLocked(const std::string& id, const std::string& password,
                                            const std::string& extra, DateTime now) {
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    if (id.empty() || password.empty()) return BackendResult(400, "bad customId or password: empty");
    const std::string idDigest = Digest(id);
    {
      Statement existing(db_, "SELECT 1 FROM accounts WHERE id_digest = ?1");
      if (existing.Bind(1, idDigest).Step()) return BackendResult(409, "duplicated customId, already exists");
    }
    // The costly hash is computed only once the id is known to be free, and before anything is
    // inserted, so running out of memory here leaves no account behind.
    const std::optional<std::string> hash = PasswordHash::Hash(password, options_.passwordCost);
    if (!hash) return BackendResult(500, "backend storage error: no memory to hash the password");
    const std::string inDate = NewInDateLocked("accounts", "in_date", now);
    // The Argon2id string carries its own salt and cost; the two legacy columns stay empty.
    Statement insert(db_,
                     "INSERT INTO accounts (id_digest, salt, password_hash, iterations, extra_digest, in_date) "
                     "VALUES (?1, '', ?2, 0, ?3, ?4)");
    insert.Bind(1, idDigest).Bind(2, *hash).Bind(3, Digest(extra)).Bind(4, inDate).Run();
    // The rowid is the new account's number. It is read as an argument, before IssueSessionLocked
    // inserts into sessions and so changes the connection's last rowid.
    return IssueSessionLocked(sqlite3_last_insert_rowid(db_), 201, "signup success", now);
  });
}

BackendResult EmbeddedBackend::LoginLocked(const std::string& id, const std::string& password, DateTime now) {
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    Statement account(db_, "SELECT account, salt, password_hash, iterations FROM accounts WHERE id_digest = ?1");
    if (!account.Bind(1, Digest(id)).Step()) return BackendResult(401, "bad customId, no such account");
    const std::int64_t accountId = account.Int(0);
    const std::string stored = account.Text(2);
    // The form of the stored string alone decides which check applies; the salt and iterations
    // columns matter only to the legacy one.
    const bool legacy = !PasswordHash::IsArgon2id(stored);
    const bool matches =
        legacy ? PasswordHash::SameBytes(stored, LegacyPasswordDigest(password, account.Text(1),
                                                                      static_cast<int>(account.Int(3))))
               : PasswordHash::Verify(stored, password);
    // Returns before any session is touched, so a wrong password does not end the session the
    // account already has.
    if (!matches) return BackendResult(401, "bad customId or password");
    // Runs only after the password has matched. If no new hash can be made, the old one stays, the
    // login still succeeds and the next one tries again.
    if (legacy || PasswordHash::NeedsRehash(stored, options_.passwordCost)) {
      // Only a sign-in knows the password: this is the one moment to move its hash on.
      if (const std::optional<std::string> hash = PasswordHash::Hash(password, options_.passwordCost)) {
        // Salt and iterations are cleared in the same statement as the hash changes, leaving the
        // row in the form SignUpLocked writes.
        Statement rehash(db_, "UPDATE accounts SET password_hash = ?1, salt = '', iterations = 0 WHERE account = ?2");
        rehash.Bind(1, *hash).Bind(2, accountId).Run();
      }
    }
    return IssueSessionLocked(accountId, 200, "login success", now);
  });
}

// The token itself leaves only in the result; the table gets its digest. A token saved earlier for
// this account stops matching a session, so requests that need one answer 401 until SaveToken is
// given the new result.
BackendResult EmbeddedBackend::IssueSessionLocked(std::int64_t account, int statusCode, const char* message,
                                                 DateTime now) {
  const std::string token = SecureRandom::Hex(kTokenBytes);
  // One device, one session: a new sign-in ends the account's earlier ones.
  Statement(db_, "DELETE FROM sessions WHERE account = ?1").Bind(1, account).Run();
  Statement insert(db_, "INSERT INTO sessions (token_digest, account, issued) VALUES (?1, ?2, ?3)");
  insert.Bind(1, Digest(token)).Bind(2, account).Bind(3, now.ToString(kTimeFormat)).Run();
  BackendResult result(statusCode, message);
  result.SetSessionToken(token);
  return result;
}

BackendResult EmbeddedBackend::SaveToken(const BackendResult& signInResult) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    if (!signInResult.IsSuccess() || signInResult.SessionToken().empty()) {
      return BackendResult(400, "bad result: it carries no sign-in session");
    }
    // Signing in does not select the session by itself; this call does. The lookup refuses a
    // result whose session a later sign-in has replaced, and a refusal leaves the previously saved
    // token in place.
    Statement session(db_, "SELECT 1 FROM sessions WHERE token_digest = ?1");
    if (!session.Bind(1, Digest(signInResult.SessionToken())).Step()) {
      return BackendResult(401, "bad token: the session has ended");
    }
    sessionToken_ = signInResult.SessionToken();
    return BackendResult(200, "token saved");
  });
}

// Looks the session up anew for each request instead of remembering the account, so a session that
// has been ended stops working at the next request.
std::optional<std::int64_t> EmbeddedBackend::SessionAccountLocked() {
  if (sessionToken_.empty()) return std::nullopt;
  Statement session(db_, "SELECT account FROM sessions WHERE token_digest = ?1");
  if (!session.Bind(1, Digest(sessionToken_)).Step()) return std::nullopt;
  return session.Int(0);
}

BackendResult EmbeddedBackend::GetUserInfo() {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    Statement user(db_, "SELECT in_date, nickname FROM accounts WHERE account = ?1");
    if (!user.Bind(1, *account).Step()) return Unauthorized();
    nlohmann::json row = {{"inDate", user.Text(0)}};
    // An account without a nickname gets no such key at all, rather than an empty text or null.
    if (!user.IsNull(1)) row["nickname"] = user.Text(1);
    return BackendResult(200, "Success", {{"row", row}});
  });
}

// [SECTION] Nickname

BackendResult EmbeddedBackend::NicknameVerdictLocked(std::string_view nickname, std::int64_t account) {
  if (!BackendRules::IsValidNickname(nickname)) return BackendResult(400, "bad nickname: not a valid name");
  Statement holder(db_, "SELECT account FROM accounts WHERE nickname = ?1");
  // An account may ask for the name it already holds: if account 7 holds "Digger", account 7 gets
  // 204 and account 9 gets 409. The column uses SQLite's default comparison, so "digger" counts as
  // a different name.
  if (holder.Bind(1, nickname).Step() && holder.Int(0) != account) {
    return BackendResult(409, "duplicated nickname, already exists");
  }
  return BackendResult(204, "nickname available");
}

BackendResult EmbeddedBackend::CheckNicknameDuplication(std::string_view nickname) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    return NicknameVerdictLocked(nickname, *account);
  });
}

BackendResult EmbeddedBackend::CreateNickname(std::string_view nickname) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    // Checked again under the same lock as the update, so an earlier answer from
    // CheckNicknameDuplication is not relied on. The UNIQUE column still stops another
    // connection's duplicate, which then surfaces as a 500.
    BackendResult verdict = NicknameVerdictLocked(nickname, *account);
    if (!verdict.IsSuccess()) return verdict;
    Statement(db_, "UPDATE accounts SET nickname = ?1 WHERE account = ?2").Bind(1, nickname).Bind(2, *account).Run();
    return BackendResult(204, "nickname set");
  });
}

// [SECTION] Private tables

std::string EmbeddedBackend::NewInDateLocked(const char* table, const char* column, DateTime now) {
  // Row identifiers are the server time of creation; two rows made within one millisecond
  // take the next free millisecond, so identifiers stay unique and in creation order.
  const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE " + column + " = ?1";
  // With rows already at .000 and .001 of a second, a row made at .000 tries both and gets .002.
  // Nothing is reserved, so the caller has to insert before releasing dbMutex_.
  DateTime moment = now;
  for (;;) {
    const std::string inDate = moment.ToString(kTimeFormat);
    // SQL parameters stand for values only, which is why the table and column names are joined
    // into the text; callers pass literals for them.
    Statement taken(db_, sql.c_str());
    if (!taken.Bind(1, inDate).Step()) return inDate;
    moment = moment.AddMilliseconds(1);
  }
}

BackendResult EmbeddedBackend::Insert(std::string_view table, const nlohmann::json& values) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    if (!BackendRules::IsName(table) || !BackendRules::AreRowValues(values)) {
      return BackendResult(400, "bad parameters: numbers and texts only");
    }
    // This runs on the caller's thread, so the clock can be read directly, unlike in the sign-in
    // requests handled by the worker.
    const std::string inDate = NewInDateLocked("table_rows", "in_date", ServerUtcNow());
    Statement insert(db_, "INSERT INTO table_rows (in_date, account, table_name, data) VALUES (?1, ?2, ?3, ?4)");
    // All columns of a row are kept as one JSON text, so a new private table or column needs no
    // schema change. Text that is not valid UTF-8 makes dump throw, which Guarded turns into a
    // 500.
    insert.Bind(1, inDate).Bind(2, *account).Bind(3, table).Bind(4, values.dump()).Run();
    return BackendResult(200, "Success", {{"inDate", inDate}});
  });
}

BackendResult EmbeddedBackend::Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    if (!BackendRules::AreRowValues(values)) return BackendResult(400, "bad parameters: numbers and texts only");
    // Matching the account and table as well as the identifier makes another player's row answer
    // 404, just like a missing one.
    Statement row(db_, "SELECT data FROM table_rows WHERE in_date = ?1 AND account = ?2 AND table_name = ?3");
    if (!row.Bind(1, inDate).Bind(2, *account).Bind(3, table).Step()) {
      return BackendResult(404, "not found: no such row");
    }
    // The last argument turns parse exceptions off: unreadable text gives a discarded value, which
    // is not an object, and the row then starts again from an empty one.
    nlohmann::json data = nlohmann::json::parse(row.Text(0), nullptr, false);
    if (!data.is_object()) data = nlohmann::json::object();
    // Merges instead of replacing: {"val":5,"stage":2} updated with {"val":9} becomes
    // {"val":9,"stage":2}.
    data.update(values);
    // The identifier alone is enough here, being the primary key, and the SELECT above has
    // established that the row belongs to this account.
    Statement(db_, "UPDATE table_rows SET data = ?1 WHERE in_date = ?2").Bind(1, data.dump()).Bind(2, inDate).Run();
    return BackendResult(204, "Success");
  });
}

BackendResult EmbeddedBackend::GetMyData(std::string_view table) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    Statement rows(db_,
                   "SELECT r.in_date, r.data, a.in_date FROM table_rows r JOIN accounts a ON a.account = r.account "
                   "WHERE r.account = ?1 AND r.table_name = ?2 ORDER BY r.in_date");
    rows.Bind(1, *account).Bind(2, table);
    // A table with no rows of this player answers 200 with an empty list, not 404.
    nlohmann::json list = nlohmann::json::array();
    while (rows.Step()) {
      nlohmann::json row = {{"inDate", {{"S", rows.Text(0)}}}, {"owner_inDate", {{"S", rows.Text(2)}}}};
      const nlohmann::json data = nlohmann::json::parse(rows.Text(1), nullptr, false);
      // A row whose stored text cannot be read is still listed, with its two identifiers only.
      if (data.is_object()) {
        for (const auto& [column, value] : data.items()) row[column] = BackendRules::Wrap(value);
      }
      list.push_back(std::move(row));
    }
    return BackendResult(200, "Success", {{"rows", list}});
  });
}

// [SECTION] Rankings

BackendResult EmbeddedBackend::UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                                  std::string_view inDate) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    Statement row(db_, "SELECT data FROM table_rows WHERE in_date = ?1 AND account = ?2 AND table_name = ?3");
    if (!row.Bind(1, inDate).Bind(2, *account).Bind(3, table).Step()) {
      return BackendResult(404, "not found: no such row");
    }
    std::vector<std::string> rankings;
    {
      Statement fed(db_, "SELECT uuid FROM rankings WHERE table_name = ?1 AND column_name = ?2");
      fed.Bind(1, table).Bind(2, column);
      while (fed.Step()) rankings.push_back(fed.Text(0));
    }
    // Decided before anything is written, so a column that feeds no ranking leaves the row
    // unchanged.
    if (rankings.empty()) return BackendResult(404, "not found: no ranking is fed from that column");
    nlohmann::json data = nlohmann::json::parse(row.Text(0), nullptr, false);
    if (!data.is_object()) data = nlohmann::json::object();
    data[std::string(column)] = value;
    // The row and the entries of all rankings fed by the column change together; a failure in
    // between undoes them all, so a ranking cannot disagree with its source row.
    Exec(db_, "BEGIN IMMEDIATE");
    try {
      Statement(db_, "UPDATE table_rows SET data = ?1 WHERE in_date = ?2").Bind(1, data.dump()).Bind(2, inDate).Run();
      for (const std::string& uuid : rankings) {
        // The latest value replaces the stored score even when it is lower: 900 followed by 700
        // leaves 700. Keeping a best score is up to the caller.
        Statement entry(db_,
                        "INSERT INTO ranking_entries (uuid, account, score, updated) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT(uuid, account) DO UPDATE SET score = excluded.score, updated = excluded.updated");
        entry.Bind(1, uuid).Bind(2, *account).Bind(3, static_cast<std::int64_t>(value));
        entry.Bind(4, ServerUtcNow().MillisecondsSinceEpoch()).Run();
      }
      Exec(db_, "COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return BackendResult(204, "Success");
  });
}

BackendResult EmbeddedBackend::GetRankTableList() {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    if (!SessionAccountLocked()) return Unauthorized();
    // Any signed-in account gets the same list. The uuid values in it are what GetMyRank and
    // GetRankList expect, and the title settles the order between equal positions.
    Statement tables(db_, "SELECT uuid, title, table_name, column_name FROM rankings ORDER BY position, title");
    nlohmann::json rows = nlohmann::json::array();
    while (tables.Step()) {
      rows.push_back({{"uuid", {{"S", tables.Text(0)}}},
                      {"title", {{"S", tables.Text(1)}}},
                      {"table", {{"S", tables.Text(2)}}},
                      {"column", {{"S", tables.Text(3)}}}});
    }
    return BackendResult(200, "Success", {{"rows", rows}});
  });
}

// Entries ranked fromRank to toRank of ranking uuid: best score first, then who reached it
// first.
BackendResult EmbeddedBackend::RankEntriesLocked(const std::string& uuid, std::int64_t fromRank,
                                                 std::int64_t toRank) {
  // ROW_NUMBER gives equal scores different ranks: scores 900, 700 and 700 get 1, 2 and 3, the
  // earlier of the two 700s ahead. The account number comes last so that the order is the same on
  // each call even when the times are equal.
  Statement entries(db_,
                    "SELECT rank, score, nickname, in_date FROM ("
                    "  SELECT ROW_NUMBER() OVER (ORDER BY e.score DESC, e.updated, e.account) AS rank,"
                    "         e.score AS score, a.nickname AS nickname, a.in_date AS in_date"
                    "  FROM ranking_entries e JOIN accounts a ON a.account = e.account WHERE e.uuid = ?1)"
                    " WHERE rank BETWEEN ?2 AND ?3 ORDER BY rank");
  entries.Bind(1, uuid).Bind(2, fromRank).Bind(3, toRank);
  nlohmann::json rows = nlohmann::json::array();
  while (entries.Step()) {
    rows.push_back({{"rank", {{"N", std::to_string(entries.Int(0))}}},
                    {"score", {{"N", std::to_string(entries.Int(1))}}},
                    {"nickname", {{"S", entries.IsNull(2) ? std::string() : entries.Text(2)}}},
                    {"gamerInDate", {{"S", entries.Text(3)}}}});
  }
  // Counts the whole ranking, not just the slice returned, and goes out as a plain number, while
  // the fields of the rows are wrapped by type.
  Statement count(db_, "SELECT COUNT(*) FROM ranking_entries WHERE uuid = ?1");
  count.Bind(1, uuid).Step();
  return BackendResult(200, "Success", {{"rows", rows}, {"totalCount", count.Int(0)}});
}

BackendResult EmbeddedBackend::GetMyRank(std::string_view uuid, int gap) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    const auto account = SessionAccountLocked();
    if (!account) return Unauthorized();
    if (gap < 0) return BackendResult(400, "bad gap: negative");
    // The ordering must match the one in RankEntriesLocked, or the slice would be centred on the
    // wrong entry. The account is filtered outside the numbered query; filtering inside would
    // number a single row and always give rank 1.
    Statement mine(db_,
                   "SELECT rank FROM ("
                   "  SELECT ROW_NUMBER() OVER (ORDER BY score DESC, updated, account) AS rank, account"
                   "  FROM ranking_entries WHERE uuid = ?1) WHERE account = ?2");
    if (!mine.Bind(1, uuid).Bind(2, *account).Step()) {
      return BackendResult(404, "not found: no ranking entry of this player");
    }
    const std::int64_t rank = mine.Int(0);
    // The range may begin below 1 and needs no clamping, since no entry has such a rank: rank 2
    // with a gap of 3 asks for -1 to 5 and gets 1 to 5.
    return RankEntriesLocked(std::string(uuid), rank - gap, rank + gap);
  });
}

BackendResult EmbeddedBackend::GetRankList(std::string_view uuid, int limit, int offset) {
  std::lock_guard lock(dbMutex_);
  return Guarded([&] {
    if (db_ == nullptr) return NotReady();
    if (!SessionAccountLocked()) return Unauthorized();
    if (limit < 1 || limit > BackendRules::kMaxRankListLimit || offset < 0) return BackendResult(400, "bad limit or offset");
    // Tells an unknown ranking, which answers 404, from one without entries, which answers 200
    // with an empty list.
    Statement ranking(db_, "SELECT 1 FROM rankings WHERE uuid = ?1");
    if (!ranking.Bind(1, uuid).Step()) return BackendResult(404, "not found: no such ranking");
    // Offset 20 with limit 10 gives ranks 21 to 30. Widening before the addition keeps a large
    // offset from overflowing int.
    return RankEntriesLocked(std::string(uuid), std::int64_t{offset} + 1, std::int64_t{offset} + limit);
  });
}

// [SECTION] Server time

DateTime EmbeddedBackend::ServerUtcNow() const {
  DateTime utc;
  // A clock given in the options wins even while the device clock is simulated.
  if (options_.utcNow) {
    utc = options_.utcNow();
  } else if (Clock::IsSimulated()) {
    utc = Clock::DeviceNow();
  } else {
    using namespace std::chrono;
    utc = DateTime::FromMillisecondsSinceEpoch(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  }
  // The offset applies to whichever clock was read: -90 puts the server a minute and a half behind
  // it.
  return utc.AddSeconds(options_.serverOffsetSec);
}

BackendResult EmbeddedBackend::GetServerTime() {
  // Tests the atomic flag without taking dbMutex_, so it does not wait behind a slow sign-in, and
  // it needs no session, so the time can be asked for before signing in.
  if (!initialized_) return NotReady();
  return BackendResult(200, "Success", {{"utcTime", ServerUtcNow().ToString(kTimeFormat)}});
}

}  // namespace deepdrill::platform
