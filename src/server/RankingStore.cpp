// RankingStore on SQLite with its reads answered from memory.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Start-up: the file, then the memory rebuilt from it
//   [SECTION] Accounts and sessions
//   [SECTION] Nickname
//   [SECTION] Private tables
//   [SECTION] Score reports
//   [SECTION] Rankings and replays

#include "server/RankingStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/DataFolder.h"
#include "platform/DateTime.h"
#include "platform/SqliteStatement.h"
#include "platform/services/BackendRules.h"
#include "platform/services/SecureRandom.h"
#include "platform/services/Sha256.h"

namespace deepdrill::server {

using platform::BackendResult;
using platform::BackendRules;
using platform::SqliteStatement;

// [SECTION] Helpers

namespace {

// How long SQLite waits for a lock held by another connection to the file before a statement fails
// as busy. Within this store, dbMutex_ already keeps the statements apart.
constexpr int kBusyTimeoutMs = 5000;

// This runs at each start and skips what exists, so a column changed here does not change a file
// already made. The keys carry rules the code leans on: a replay's digest is accepted once for all
// accounts, ranking_entries holds one best per player and ranking, and reached is unique across
// all rankings, so that ties can be settled by it. Sessions are stored by token digest; the token
// itself is not in the file.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  account INTEGER PRIMARY KEY,
  id_digest TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  extra_digest TEXT NOT NULL,
  nickname TEXT UNIQUE,
  in_date TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS sessions (
  token_digest TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(account),
  expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_owner ON sessions (account);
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
CREATE TABLE IF NOT EXISTS replays (
  digest TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(account),
  score INTEGER NOT NULL,
  accepted INTEGER NOT NULL,
  bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS ranking_entries (
  uuid TEXT NOT NULL REFERENCES rankings(uuid),
  account INTEGER NOT NULL REFERENCES accounts(account),
  score INTEGER NOT NULL,
  reached INTEGER NOT NULL UNIQUE,
  replay TEXT NOT NULL REFERENCES replays(digest),
  PRIMARY KEY (uuid, account));
)sql";

// A write transaction that rolls back unless committed, so an exception anywhere in a
// request leaves the file as it was.
class Transaction {
 public:
  // IMMEDIATE takes SQLite's write lock up front, so a request waits for another writer here and
  // not halfway through its statements. If this throws, the destructor does not run, and there is
  // nothing to roll back.
  explicit Transaction(sqlite3* db) : db_(db) { SqliteStatement::Exec(db_, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    // The result is dropped on purpose: this may run while an exception unwinds, when a second one
    // would end the process.
    if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    SqliteStatement::Exec(db_, "COMMIT");
    // Set only after COMMIT has gone through; if that throws, the destructor still rolls back.
    committed_ = true;
  }

 private:
  sqlite3* db_;
  bool committed_ = false;
};

// Runs a request body; a database fault becomes a 500 answer instead of an exception
// escaping into the server's loop.
template <class Body>
BackendResult Guarded(Body body) {
  // The body takes its own locks and Transaction, so they are unwound before the handler builds
  // its answer: first the write is rolled back, then the mutexes are released.
  try {
    return body();
  } catch (const std::exception& e) {
    return BackendResult(500, std::string("storage error: ") + e.what());
  }
}

}  // namespace

// [SECTION] Start-up: the file, then the memory rebuilt from it

RankingStore::RankingStore(Options options) : options_(std::move(options)) {
  // The helpers below expect both mutexes to be held. Opening comes first because it writes the
  // row of each configured ranking, whose uuid loading then reads. No method here takes dbMutex_
  // while it holds stateMutex_; keep to that order, or two requests can block each other for good.
  std::scoped_lock lock(dbMutex_, stateMutex_);
  OpenLocked();
  LoadLocked();
}

RankingStore::~RankingStore() {
  std::lock_guard lock(dbMutex_);
  if (db_ != nullptr) sqlite3_close(db_);
}

// A clock given in the options governs session ends, row identifiers and the served time alike,
// because all of them ask here.
std::int64_t RankingStore::NowMs() const { return options_.nowMs ? options_.nowMs() : SystemNowMs(); }

void RankingStore::OpenLocked() {
  if (options_.file.has_parent_path()) {
    // The error is dropped because, without the folder, the file cannot be opened below either.
    std::error_code ignored;
    std::filesystem::create_directories(options_.file.parent_path(), ignored);
  }
  // Password hashes and session digests are the operator's alone.
  platform::CreateOwnerOnlyFile(options_.file);
  // NOMUTEX turns off SQLite's own locking of the connection, so whoever uses db_ must hold
  // dbMutex_.
  if (sqlite3_open_v2(options_.file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: it carries the error text, which
    // is copied before the close, and it still has to be closed. It is null only when memory ran
    // out, and sqlite3_close accepts that.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(options_.file.string() + ": " + reason);
  }
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A score the server has answered for survives a power cut, not only a killed process.
    SqliteStatement::Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    SqliteStatement::Exec(db_, kSchema);
    Transaction transaction(db_);
    for (std::size_t position = 0; position < options_.rankings.size(); ++position) {
      const platform::BackendRankingDefinition& ranking = options_.rankings[position];
      // The title ties a configured ranking to its stored row. A known title keeps its uuid and
      // entries and takes the table, column and position given now. An unknown one is inserted
      // with a new uuid, so a ranking whose title changes starts empty.
      SqliteStatement update(db_,
                             "UPDATE rankings SET table_name = ?1, column_name = ?2, position = ?3 WHERE title = ?4");
      update.Bind(1, ranking.table).Bind(2, ranking.column).Bind(3, static_cast<std::int64_t>(position));
      update.Bind(4, ranking.title).Run();
      // SQLite counts the rows that matched the WHERE, even when their values stay the same, so 0
      // means that the title is not stored yet.
      if (sqlite3_changes(db_) > 0) continue;
      SqliteStatement insert(db_,
                             "INSERT INTO rankings (uuid, title, table_name, column_name, position) "
                             "VALUES (?1, ?2, ?3, ?4, ?5)");
      insert.Bind(1, platform::SecureRandom::Hex(kRankingIdBytes)).Bind(2, ranking.title).Bind(3, ranking.table);
      insert.Bind(4, ranking.column).Bind(5, static_cast<std::int64_t>(position)).Run();
    }
    // Sessions that ended while the server was down are of no use to anyone.
    SqliteStatement(db_, "DELETE FROM sessions WHERE expires <= ?1").Bind(1, NowMs()).Run();
    transaction.Commit();
  } catch (const std::exception& e) {
    // A constructor that throws gets no destructor call, so the handle is closed here. An open
    // Transaction has been unwound by now and has already rolled back.
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(options_.file.string() + ": " + e.what());
  }
}

void RankingStore::LoadLocked() {
  SqliteStatement accounts(db_, "SELECT account, in_date, nickname FROM accounts");
  while (accounts.Step()) {
    Account& account = accounts_[accounts.Int(0)];
    account.inDate = accounts.Text(1);
    // A NULL nickname stays an empty string in memory, which stands for "none" throughout, and
    // gets no entry in nicknames_.
    if (!accounts.IsNull(2)) {
      account.nickname = accounts.Text(2);
      nicknames_[account.nickname] = accounts.Int(0);
    }
  }
  SqliteStatement sessions(db_, "SELECT token_digest, account, expires FROM sessions");
  while (sessions.Step()) {
    sessions_[sessions.Text(0)] = {sessions.Int(1), sessions.Int(2)};
    // sessions_ is looked up by token digest and sessionOf_ by account. They are kept in step so
    // that a new sign-in can find the digest it replaces.
    sessionOf_[sessions.Int(1)] = sessions.Text(0);
  }
  // Rankings are loaded in the order of the options, so the first configured one is the one Top
  // lists. One dropped from the options stays in the file but is not loaded. No method here
  // changes the vector after start-up, which is why others read uuid and definition without a lock
  // and keep positions or pointers into it.
  for (const platform::BackendRankingDefinition& definition : options_.rankings) {
    Ranking ranking;
    ranking.definition = definition;
    SqliteStatement uuid(db_, "SELECT uuid FROM rankings WHERE title = ?1");
    if (!uuid.Bind(1, definition.title).Step()) throw std::runtime_error("ranking " + definition.title + " is missing");
    ranking.uuid = uuid.Text(0);
    SqliteStatement entries(db_, "SELECT account, score, reached, replay FROM ranking_entries WHERE uuid = ?1");
    entries.Bind(1, ranking.uuid);
    while (entries.Step()) {
      ranking.index.Set(entries.Int(0), entries.Int(1), entries.Int(2));
      ranking.replays[entries.Int(0)] = entries.Text(3);
    }
    rankings_.push_back(std::move(ranking));
  }
  // The maximum covers all stored entries, even those of rankings no longer configured, because
  // reached is unique over the whole table. With no entries it is 0, so the first best gets 1.
  SqliteStatement reached(db_, "SELECT COALESCE(MAX(reached), 0) FROM ranking_entries");
  reached.Step();
  nextReached_ = reached.Int(0) + 1;
}

std::string RankingStore::NewInDateLocked(const char* table, std::int64_t nowMs) {
  // Row identifiers are the server time of creation; two rows made within one millisecond
  // take the next free millisecond, so identifiers stay unique and in creation order.
  const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE in_date = ?1";
  // The caller keeps dbMutex_ until its insert is done, or another request could pick the same
  // free moment. With 5000 and 5001 taken, a call at 5000 returns the text for 5002. The table
  // name goes into the SQL as it is, so pass only a literal, as both callers do.
  for (std::int64_t moment = nowMs;; ++moment) {
    const std::string inDate = TimeText(moment);
    SqliteStatement taken(db_, sql.c_str());
    if (!taken.Bind(1, inDate).Step()) return inDate;
  }
}

// [SECTION] Accounts and sessions

BackendResult RankingStore::SignUp(const std::string& id, const std::string& password, const std::string& extra) {
  if (const auto refused = RefusedCredentials(id, password)) return *refused;
  const std::string idDigest = Digest(id);
  // A quick look before the costly hash, so that an id already taken is refused without that work.
  // The 200 only tells the code below to go on; the player does not get it.
  const BackendResult taken = Guarded([&] {
    std::lock_guard lock(dbMutex_);
    SqliteStatement existing(db_, "SELECT 1 FROM accounts WHERE id_digest = ?1");
    if (existing.Bind(1, idDigest).Step()) return BackendResult(409, "duplicated customId, already exists");
    return BackendResult(200, "free");
  });
  if (!taken.IsSuccess()) return taken;
  // The slow hash holds no lock: other players' requests go on meanwhile.
  const std::optional<std::string> hash = platform::PasswordHash::Hash(password, options_.passwordCost);
  if (!hash) return BackendResult(503, "no memory to hash the password; try again");
  return Guarded([&] {
    std::lock_guard lock(dbMutex_);
    // The lock was free during the hash, so another sign-up may have taken the id meanwhile.
    // Asking again turns that into a 409; the UNIQUE column alone would make it a 500.
    SqliteStatement existing(db_, "SELECT 1 FROM accounts WHERE id_digest = ?1");
    if (existing.Bind(1, idDigest).Step()) return BackendResult(409, "duplicated customId, already exists");
    const std::int64_t now = NowMs();
    Transaction transaction(db_);
    const std::string inDate = NewInDateLocked("accounts", now);
    SqliteStatement insert(db_,
                           "INSERT INTO accounts (id_digest, password_hash, extra_digest, in_date) "
                           "VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, idDigest).Bind(2, *hash).Bind(3, Digest(extra)).Bind(4, inDate).Run();
    const std::int64_t account = sqlite3_last_insert_rowid(db_);
    // The answer carries the token before the commit, but it is returned, and memory changed, only
    // afterwards. If the commit throws, neither the file nor memory knows the account and the
    // player gets a 500.
    BackendResult answer = IssueSessionLocked(account, 201, "signup success", now);
    transaction.Commit();
    std::unique_lock state(stateMutex_);
    accounts_[account] = {inDate, ""};
    CommitSessionLocked(account, answer, now);
    return answer;
  });
}

BackendResult RankingStore::Login(const std::string& id, const std::string& password) {
  // Checked before the id is hashed. Sign-up refuses the same lengths, so no account can match,
  // and the answer is that of a failed sign-in.
  if (id.size() > kMaxCredentialBytes || password.size() > kMaxCredentialBytes) {
    return BackendResult(401, "bad customId or password");
  }
  std::int64_t account = 0;
  std::string stored;
  // Copies the account and its hash out, so that the slow password check can run after dbMutex_ is
  // released.
  const BackendResult found = Guarded([&] {
    std::lock_guard lock(dbMutex_);
    SqliteStatement row(db_, "SELECT account, password_hash FROM accounts WHERE id_digest = ?1");
    if (!row.Bind(1, Digest(id)).Step()) return BackendResult(401, "bad customId, no such account");
    account = row.Int(0);
    stored = row.Text(1);
    return BackendResult(200, "found");
  });
  if (!found.IsSuccess()) return found;
  if (!platform::PasswordHash::Verify(stored, password)) return BackendResult(401, "bad customId or password");
  // Only a sign-in knows the password: this is the one moment to move its hash to the
  // cost the server runs at now.
  std::optional<std::string> rehash;
  if (platform::PasswordHash::NeedsRehash(stored, options_.passwordCost)) {
    // If memory runs out, rehash stays empty: the sign-in goes on with the old hash, and the next
    // one tries again.
    rehash = platform::PasswordHash::Hash(password, options_.passwordCost);
  }
  return Guarded([&] {
    std::lock_guard lock(dbMutex_);
    const std::int64_t now = NowMs();
    // The new hash and the new session are committed together, so a failure in either leaves the
    // old hash and the old session in force.
    Transaction transaction(db_);
    if (rehash) {
      SqliteStatement(db_, "UPDATE accounts SET password_hash = ?1 WHERE account = ?2")
          .Bind(1, *rehash)
          .Bind(2, account)
          .Run();
    }
    BackendResult answer = IssueSessionLocked(account, 200, "login success", now);
    transaction.Commit();
    std::unique_lock state(stateMutex_);
    CommitSessionLocked(account, answer, now);
    return answer;
  });
}

BackendResult RankingStore::IssueSessionLocked(std::int64_t account, int statusCode, const char* message,
                                               std::int64_t nowMs) {
  // Touches only the file and expects the caller's open transaction, so that the old session's
  // delete and the new one's insert stand or fall together. CommitSessionLocked brings memory into
  // line after the commit. The token leaves only through the answer.
  const std::string token = platform::SecureRandom::Hex(kTokenBytes);
  const std::int64_t expires = nowMs + options_.sessionLifetimeMs;
  // One device, one session: a new sign-in ends the account's earlier ones.
  SqliteStatement(db_, "DELETE FROM sessions WHERE account = ?1").Bind(1, account).Run();
  SqliteStatement insert(db_, "INSERT INTO sessions (token_digest, account, expires) VALUES (?1, ?2, ?3)");
  insert.Bind(1, Digest(token)).Bind(2, account).Bind(3, expires).Run();
  BackendResult answer(statusCode, message, {{"expiresAt", TimeText(expires)}});
  answer.SetSessionToken(token);
  return answer;
}

void RankingStore::CommitSessionLocked(std::int64_t account, const BackendResult& answer, std::int64_t nowMs) {
  // SessionAccount asks memory alone, so without this erase a replaced token would go on working
  // until its own end.
  if (const auto earlier = sessionOf_.find(account); earlier != sessionOf_.end()) sessions_.erase(earlier->second);
  const std::string digest = Digest(answer.SessionToken());
  // The end is worked out a second time here, so the caller must pass the nowMs it gave to
  // IssueSessionLocked; another moment would make memory and file disagree about it.
  sessions_[digest] = {account, nowMs + options_.sessionLifetimeMs};
  sessionOf_[account] = digest;
}

std::optional<std::int64_t> RankingStore::SessionAccount(std::string_view token) const {
  if (token.empty()) return std::nullopt;
  const std::string digest = Digest(token);
  // The digest and the clock are taken before the lock, which is then held only for the lookup.
  const std::int64_t now = NowMs();
  std::shared_lock state(stateMutex_);
  const auto session = sessions_.find(digest);
  // A session that expires at 5000 is good at 4999 and over at 5000, the same bound as in the
  // start-up clean-up. It is not erased here, since the shared lock allows reading only.
  if (session == sessions_.end() || session->second.expiresMs <= now) return std::nullopt;
  return session->second.account;
}

BackendResult RankingStore::UserInfo(std::int64_t account) const {
  std::shared_lock state(stateMutex_);
  const auto found = accounts_.find(account);
  if (found == accounts_.end()) return BackendResult(401, "bad token: sign in first");
  nlohmann::json row = {{"inDate", found->second.inDate}};
  if (!found->second.nickname.empty()) row["nickname"] = found->second.nickname;
  return BackendResult(200, "Success", {{"row", row}});
}

// [SECTION] Nickname

BackendResult RankingStore::NicknameVerdictLocked(std::int64_t account, std::string_view nickname) const {
  if (const auto refused = RefusedNickname(nickname)) return *refused;
  // A name that the account itself holds counts as available, so setting the same nickname again
  // succeeds.
  const auto holder = nicknames_.find(std::string(nickname));
  if (holder != nicknames_.end() && holder->second != account) {
    return BackendResult(409, "duplicated nickname, already exists");
  }
  return BackendResult(204, "nickname available");
}

BackendResult RankingStore::CheckNickname(std::int64_t account, std::string_view nickname) const {
  std::shared_lock state(stateMutex_);
  return NicknameVerdictLocked(account, nickname);
}

BackendResult RankingStore::CreateNickname(std::int64_t account, std::string_view nickname) {
  return Guarded([&] {
    // Every nickname change holds the file, so the verdict still stands when it is written.
    std::lock_guard lock(dbMutex_);
    {
      // The shared lock must end with this block. It cannot be upgraded, and asking for the
      // exclusive one below while still holding it would block forever.
      std::shared_lock state(stateMutex_);
      BackendResult verdict = NicknameVerdictLocked(account, nickname);
      if (!verdict.IsSuccess()) return verdict;
    }
    // A single statement, which SQLite commits by itself. If it throws, memory has not been
    // touched yet and still agrees with the file.
    SqliteStatement(db_, "UPDATE accounts SET nickname = ?1 WHERE account = ?2").Bind(1, nickname).Bind(2, account).Run();
    std::unique_lock state(stateMutex_);
    Account& held = accounts_[account];
    // The old name is given up while held.nickname still has it; left in place, it would count as
    // taken until a restart. When the name is unchanged, it is simply added again below.
    if (!held.nickname.empty()) nicknames_.erase(held.nickname);
    held.nickname = std::string(nickname);
    nicknames_[held.nickname] = account;
    return BackendResult(204, "nickname set");
  });
}

// [SECTION] Private tables

BackendResult RankingStore::Insert(std::int64_t account, std::string_view table, const nlohmann::json& values) {
  if (!BackendRules::IsName(table) || !BackendRules::AreRowValues(values)) {
    return BackendResult(400, "bad parameters: numbers and texts only");
  }
  return Guarded([&] {
    std::lock_guard lock(dbMutex_);
    const std::string inDate = NewInDateLocked("table_rows", NowMs());
    // A new row has no earlier values, so an unproven score is left out: with a best of 300, a 500
    // in the ranked column is dropped and the other columns are stored. ReportScore can add it
    // later.
    const nlohmann::json data = WithoutUnverifiedBests(values, nlohmann::json::object(), RankedLocked(account, table));
    SqliteStatement insert(db_, "INSERT INTO table_rows (in_date, account, table_name, data) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, inDate).Bind(2, account).Bind(3, table).Bind(4, data.dump()).Run();
    return BackendResult(200, "Success", {{"inDate", inDate}});
  });
}

BackendResult RankingStore::Update(std::int64_t account, std::string_view table, std::string_view inDate,
                                   const nlohmann::json& values) {
  if (!BackendRules::AreRowValues(values)) return BackendResult(400, "bad parameters: numbers and texts only");
  return Guarded([&] {
    std::lock_guard lock(dbMutex_);
    // Reading, merging and writing happen under one hold of dbMutex_, so two updates of the same
    // row cannot overwrite each other's columns.
    std::optional<nlohmann::json> data = OwnRowLocked(account, table, inDate);
    if (!data) return BackendResult(404, "not found: no such row");
    // Only the columns named in values change: {"a": 1, "b": 2} updated with {"b": 3} becomes
    // {"a": 1, "b": 3}. A ranked column above the best comes back with its earlier value, or is
    // missing from the merge, so the row keeps what it had.
    data->update(WithoutUnverifiedBests(values, *data, RankedLocked(account, table)));
    SqliteStatement update(db_, "UPDATE table_rows SET data = ?1 WHERE in_date = ?2 AND account = ?3");
    update.Bind(1, data->dump()).Bind(2, inDate).Bind(3, account).Run();
    return BackendResult(204, "Success");
  });
}

std::vector<RankingStorage::RankedColumn> RankingStore::RankedLocked(std::int64_t account,
                                                                    std::string_view table) const {
  // Takes stateMutex_ itself, so call it with dbMutex_ held and stateMutex_ free. Bests change
  // only under dbMutex_, so the result still holds when the caller writes its row.
  std::shared_lock state(stateMutex_);
  std::vector<RankedColumn> ranked;
  for (const Ranking& ranking : rankings_) {
    if (ranking.definition.table != table) continue;
    const std::optional<RankIndex::Entry> entry = ranking.index.Find(account);
    const std::optional<std::int64_t> best = entry ? std::optional<std::int64_t>(entry->score) : std::nullopt;
    AddRankedColumn(ranked, ranking.definition.column, best);
  }
  return ranked;
}

std::optional<nlohmann::json> RankingStore::OwnRowLocked(std::int64_t account, std::string_view table,
                                                         std::string_view inDate) {
  // The owner is part of the key: another player's inDate is no row of this player's.
  SqliteStatement row(db_, "SELECT data FROM table_rows WHERE in_date = ?1 AND account = ?2 AND table_name = ?3");
  if (!row.Bind(1, inDate).Bind(2, account).Bind(3, table).Step()) return std::nullopt;
  return ParsedRow(row.Text(0));
}

BackendResult RankingStore::MyRows(std::int64_t account, std::string_view table) {
  return Guarded([&] {
    std::string ownerInDate;
    {
      // Copied out and released before dbMutex_ is taken; holding on to it would reverse the order
      // in which the other methods take the two.
      std::shared_lock state(stateMutex_);
      const auto found = accounts_.find(account);
      if (found != accounts_.end()) ownerInDate = found->second.inDate;
    }
    std::lock_guard lock(dbMutex_);
    // The identifiers are times of fixed width, so sorting them as text gives the order of
    // creation.
    SqliteStatement rows(db_, "SELECT in_date, data FROM table_rows WHERE account = ?1 AND table_name = ?2 ORDER BY in_date");
    rows.Bind(1, account).Bind(2, table);
    nlohmann::json list = nlohmann::json::array();
    while (rows.Step()) {
      nlohmann::json row = {{"inDate", {{"S", rows.Text(0)}}}, {"owner_inDate", {{"S", ownerInDate}}}};
      const nlohmann::json data = ParsedRow(rows.Text(1));
      for (const auto& [column, value] : data.items()) row[column] = BackendRules::Wrap(value);
      list.push_back(std::move(row));
    }
    return BackendResult(200, "Success", {{"rows", list}});
  });
}

// [SECTION] Score reports

std::vector<std::size_t> RankingStore::RaisedLocked(std::int64_t account, std::string_view table,
                                                    std::string_view column, std::int64_t value) const {
  // Collects positions in rankings_, which the caller uses after this lock is gone to write the
  // same rankings to the file and to memory.
  std::vector<std::size_t> raised;
  for (std::size_t i = 0; i < rankings_.size(); ++i) {
    const Ranking& ranking = rankings_[i];
    if (ranking.definition.table != table || ranking.definition.column != column) continue;
    const std::optional<RankIndex::Entry> entry = ranking.index.Find(account);
    // Strictly greater, so repeating a best keeps the earlier reached number and with it the place
    // among equal scores. If the column feeds two rankings with bests of 300 and 500, a value of
    // 400 raises only the first. A ranking without an entry is raised by any value.
    if (!entry || value > entry->score) raised.push_back(i);
  }
  return raised;
}

BackendResult RankingStore::ReportScore(std::int64_t account, std::string_view table, std::string_view column,
                                        std::int64_t value, std::string_view inDate, std::string_view replay) {
  const bool fed = std::any_of(rankings_.begin(), rankings_.end(), [&](const Ranking& ranking) {
    return ranking.definition.table == table && ranking.definition.column == column;
  });
  if (!fed) return BackendResult(404, "not found: no ranking is fed from that column");
  const std::string digest = ReplayDigest(replay);
  // First look, without the slow part: the row, whether the value raises a best, and
  // whether its replay is new.
  const BackendResult first = Guarded([&] {
    std::lock_guard lock(dbMutex_);
    if (!OwnRowLocked(account, table, inDate)) return BackendResult(404, "not found: no such row");
    std::shared_lock state(stateMutex_);
    // The success codes of this first look are notes to the code below and are not sent: 200 means
    // there is nothing to verify, 202 that the run must be replayed first.
    if (RaisedLocked(account, table, column, value).empty()) return BackendResult(200, "no best raised");
    if (replay.empty()) return BackendResult(422, "a score that raises the best needs the replay of its run");
    SqliteStatement kept(db_, "SELECT 1 FROM replays WHERE digest = ?1");
    if (kept.Bind(1, digest).Step()) return BackendResult(409, "duplicated replay, already accepted");
    return BackendResult(202, "to replay");
  });
  if (!first.IsSuccess()) return first;
  if (first.StatusCode() == 202) {
    // No lock is held here, so a long replay does not hold up other requests. The price is that
    // everything seen in the first look has to be checked again below.
    if (const auto refused = RefusedRun(options_.verifier, replay, value)) return *refused;
  }
  return Guarded([&] {
    std::lock_guard lock(dbMutex_);
    // Read afresh, because the row may have changed while the run replayed and writing back an
    // older copy would undo that change.
    std::optional<nlohmann::json> data = OwnRowLocked(account, table, inDate);
    if (!data) return BackendResult(404, "not found: no such row");
    (*data)[std::string(column)] = value;
    std::vector<std::size_t> raised;
    {
      std::shared_lock state(stateMutex_);
      raised = RaisedLocked(account, table, column, value);
    }
    // Another report of the same player may have come in while this one replayed: only
    // what still raises a best is taken, and a best only with its verified replay.
    if (!raised.empty() && first.StatusCode() != 202) {
      return BackendResult(409, "conflict: the best changed meanwhile; report again");
    }
    const std::int64_t now = NowMs();
    // Guarded by dbMutex_ and moved on only after the commit, so a report that rolls back uses up
    // no numbers. At 8, with two rankings raised, the entries get 8 and 9 and the next report
    // starts at 10.
    const std::int64_t reached = nextReached_;
    Transaction transaction(db_);
    SqliteStatement update(db_, "UPDATE table_rows SET data = ?1 WHERE in_date = ?2 AND account = ?3");
    update.Bind(1, data->dump()).Bind(2, inDate).Bind(3, account).Run();
    // A value that raises nothing still goes into the row: with a best of 500, a report of 400
    // changes the row's column and leaves the ranks alone.
    if (!raised.empty()) {
      SqliteStatement kept(db_, "SELECT 1 FROM replays WHERE digest = ?1");
      // Another report may have brought in the same replay meanwhile. Returning here leaves the
      // transaction uncommitted, so the row update above is rolled back as well.
      if (kept.Bind(1, digest).Step()) return BackendResult(409, "duplicated replay, already accepted");
      // Stored before the entries because their replay column refers to it and foreign keys are
      // enforced. One stored replay serves all the rankings raised.
      SqliteStatement insert(db_, "INSERT INTO replays (digest, account, score, accepted, bytes) VALUES (?1, ?2, ?3, ?4, ?5)");
      insert.Bind(1, digest).Bind(2, account).Bind(3, value).Bind(4, now).BindBlob(5, replay).Run();
      for (std::size_t i = 0; i < raised.size(); ++i) {
        SqliteStatement entry(db_,
                              "INSERT INTO ranking_entries (uuid, account, score, reached, replay) "
                              "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(uuid, account) DO UPDATE SET "
                              "score = excluded.score, reached = excluded.reached, replay = excluded.replay");
        // A first best is inserted and a later one overwrites it. The replay of the best it
        // replaces stays in replays, so that run cannot be handed in again.
        entry.Bind(1, rankings_[raised[i]].uuid).Bind(2, account).Bind(3, value);
        entry.Bind(4, reached + static_cast<std::int64_t>(i)).Bind(5, digest).Run();
      }
    }
    transaction.Commit();
    nextReached_ = reached + static_cast<std::int64_t>(raised.size());
    if (!raised.empty()) {
      // Memory follows only once the file is committed, and with the same reached numbers, so a
      // restart rebuilds the same ranks. Until this lock is taken, readers still see the old ones.
      std::unique_lock state(stateMutex_);
      for (std::size_t i = 0; i < raised.size(); ++i) {
        Ranking& ranking = rankings_[raised[i]];
        ranking.index.Set(account, value, reached + static_cast<std::int64_t>(i));
        ranking.replays[account] = digest;
      }
    }
    return BackendResult(204, "Success");
  });
}

// [SECTION] Rankings and replays

BackendResult RankingStore::RankTables() const {
  nlohmann::json rows = nlohmann::json::array();
  // Needs no lock: it reads only what start-up has set, not the entries.
  for (const Ranking& ranking : rankings_) {
    rows.push_back(
        RankTableJson(ranking.uuid, ranking.definition.title, ranking.definition.table, ranking.definition.column));
  }
  return BackendResult(200, "Success", {{"rows", rows}});
}

const RankingStore::Ranking* RankingStore::FindRanking(std::string_view uuid) const {
  for (const Ranking& ranking : rankings_) {
    // The pointer stays good after the return because the vector does not change once the store
    // has started. The entries behind it still need stateMutex_.
    if (ranking.uuid == uuid) return &ranking;
  }
  return nullptr;
}

BackendResult RankingStore::EntriesLocked(const Ranking& ranking, std::int64_t fromRank, std::int64_t toRank) const {
  nlohmann::json rows = nlohmann::json::array();
  // The caller holds stateMutex_, so ranks, nicknames and replay digests come from one moment. A
  // missing account or replay gives empty texts, and the entry is listed all the same.
  for (const RankIndex::Entry& entry : ranking.index.Range(fromRank, toRank)) {
    const auto account = accounts_.find(entry.account);
    const auto replay = ranking.replays.find(entry.account);
    rows.push_back(EntryJson(entry.rank, entry.score, account != accounts_.end() ? account->second.nickname : "",
                             account != accounts_.end() ? account->second.inDate : "",
                             replay != ranking.replays.end() ? replay->second : ""));
  }
  // totalCount is the size of the whole ranking, not of the part listed, so a client can tell how
  // many pages there are.
  return BackendResult(200, "Success",
                       {{"rows", rows}, {"totalCount", static_cast<std::int64_t>(ranking.index.Size())}});
}

BackendResult RankingStore::MyRank(std::int64_t account, std::string_view uuid, std::int64_t gap) const {
  if (gap < 0 || gap > BackendRules::kMaxRankListLimit) return BackendResult(400, "bad gap");
  const Ranking* ranking = FindRanking(uuid);
  if (ranking == nullptr) return BackendResult(404, "not found: no such ranking");
  // Held over both the search and the listing, so that the player's rank cannot shift in between.
  // Rank 10 with a gap of 2 asks for ranks 8 to 12.
  std::shared_lock state(stateMutex_);
  const std::optional<RankIndex::Entry> mine = ranking->index.Find(account);
  if (!mine) return BackendResult(404, "not found: no ranking entry of this player");
  return EntriesLocked(*ranking, mine->rank - gap, mine->rank + gap);
}

BackendResult RankingStore::RankList(std::string_view uuid, std::int64_t limit, std::int64_t offset) const {
  if (limit < 1 || limit > BackendRules::kMaxRankListLimit || offset < 0) return BackendResult(400, "bad limit or offset");
  const Ranking* ranking = FindRanking(uuid);
  if (ranking == nullptr) return BackendResult(404, "not found: no such ranking");
  std::shared_lock state(stateMutex_);
  // Offsets count from 0 and ranks from 1: an offset of 20 with a limit of 10 asks for ranks 21 to
  // 30.
  return EntriesLocked(*ranking, offset + 1, offset + limit);
}

std::optional<std::string> RankingStore::Replay(std::string_view digest) {
  std::lock_guard lock(dbMutex_);
  // Replay bytes are not kept in memory, so this reads the file. The return type has no room for
  // an error, so a database fault looks the same as an unknown digest.
  try {
    SqliteStatement replay(db_, "SELECT bytes FROM replays WHERE digest = ?1");
    if (!replay.Bind(1, digest).Step()) return std::nullopt;
    return replay.Blob(0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<RankingStore::TopEntry> RankingStore::Top(std::int64_t count) const {
  std::vector<TopEntry> top;
  // Checked first because front() on an empty vector is undefined.
  if (rankings_.empty() || count < 1) return top;
  std::shared_lock state(stateMutex_);
  for (const RankIndex::Entry& entry : rankings_.front().index.Range(1, count)) {
    const auto account = accounts_.find(entry.account);
    top.push_back({entry.rank, account != accounts_.end() ? account->second.nickname : std::string(), entry.score});
  }
  return top;
}

// Uses the same clock as the session ends, so a client can compare this time with the expiresAt of
// its sign-in.
BackendResult RankingStore::ServerTime() const { return BackendResult(200, "Success", {{"utcTime", TimeText(NowMs())}}); }

}  // namespace deepdrill::server
