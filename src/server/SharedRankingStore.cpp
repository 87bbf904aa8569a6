// SharedRankingStore on PostgreSQL and Redis.
//
// Index
//   [SECTION] Connections
//   [SECTION] Start-up
//   [SECTION] Accounts and sessions
//   [SECTION] Nickname and private tables
//   [SECTION] Score reports
//   [SECTION] Rankings and replays

#include "server/SharedRankingStore.h"

#include <hiredis/hiredis.h>
#include <sodium.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/services/BackendRules.h"
#include "platform/services/SecureRandom.h"

namespace deepdrill::server {

using platform::BackendResult;
using platform::BackendRules;

// [SECTION] Connections

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  account BIGSERIAL PRIMARY KEY,
  id_digest TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  extra_digest TEXT NOT NULL,
  nickname TEXT UNIQUE,
  in_date TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS sessions (
  token_digest TEXT PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES accounts(account),
  expires BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_owner ON sessions (account);
CREATE TABLE IF NOT EXISTS table_rows (
  in_date TEXT PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES accounts(account),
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
  account BIGINT NOT NULL REFERENCES accounts(account),
  score BIGINT NOT NULL,
  accepted BIGINT NOT NULL,
  bytes TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ranking_entries (
  uuid TEXT NOT NULL REFERENCES rankings(uuid),
  account BIGINT NOT NULL REFERENCES accounts(account),
  score BIGINT NOT NULL,
  reached BIGINT NOT NULL UNIQUE,
  replay TEXT NOT NULL REFERENCES replays(digest),
  PRIMARY KEY (uuid, account));
CREATE SEQUENCE IF NOT EXISTS ranking_reached;
ALTER TABLE accounts ADD COLUMN IF NOT EXISTS name_version BIGINT NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS ranks_unsent (
  reached BIGINT PRIMARY KEY,
  uuid TEXT NOT NULL,
  account BIGINT NOT NULL);
)sql";

// Redis orders equal scores by member; the reach sequence counted down from here puts the
// one that reached a score first ahead of the rest.
constexpr long long kReachedCeiling = 999999999999999999LL;

std::string SetKey(const std::string& uuid) { return "deepdrill:rank:" + uuid; }
std::string MemberKey(const std::string& uuid) { return "deepdrill:member:" + uuid; }
// Every player's inDate and nickname ("IN_DATE\nNICKNAME"), by account: what a ranking
// entry shows, so a lookup need not ask PostgreSQL.
constexpr const char* kPlayersKey = "deepdrill:players";
// Beside it, the version of each player's name that text holds (accounts.name_version).
constexpr const char* kPlayerVersionsKey = "deepdrill:player-versions";

// A player's new best into the ranks, at one moment and only if it is the higher: two
// servers that committed two bests of one player may reach Redis in either order, and the
// set must end with one member of his, the best. A player's committed bests only ever rise,
// so the higher score is the later commit. KEYS the sorted set and the account -> member
// hash; ARGV the account, the member and its score. Answers 1 when the member went in.
constexpr const char* kMoveScript = R"lua(
local earlier = redis.call('HGET', KEYS[2], ARGV[1])
if earlier then
  if earlier == ARGV[2] then return 0 end
  local held = redis.call('ZSCORE', KEYS[1], earlier)
  if held and tonumber(held) >= tonumber(ARGV[3]) then return 0 end
  redis.call('ZREM', KEYS[1], earlier)
end
redis.call('ZADD', KEYS[1], ARGV[3], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return 1
)lua";

// A player's text into Redis's copy unless the copy already holds a later version of his
// name: two name changes may reach Redis in either order. KEYS the players' hash and the
// versions' hash; ARGV the account, the text and its version.
constexpr const char* kMirrorScript = R"lua(
local held = tonumber(redis.call('HGET', KEYS[2], ARGV[1]) or '-1')
if held > tonumber(ARGV[3]) then return 0 end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1
)lua";

std::string Member(std::int64_t reached, std::int64_t account, std::string_view replay) {
  char text[64];
  std::snprintf(text, sizeof text, "%018lld:%lld:", kReachedCeiling - static_cast<long long>(reached),
                static_cast<long long>(account));
  return text + std::string(replay);
}

std::int64_t AccountOfMember(std::string_view member) {
  const std::size_t colon = member.find(':');
  if (colon == std::string_view::npos) return 0;
  std::int64_t account = 0;
  std::from_chars(member.data() + colon + 1, member.data() + member.size(), account);
  return account;
}

// The digest of the best's replay a member carries (empty for none).
std::string_view ReplayOfMember(std::string_view member) {
  const std::size_t first = member.find(':');
  const std::size_t second = first == std::string_view::npos ? first : member.find(':', first + 1);
  return second == std::string_view::npos ? std::string_view() : member.substr(second + 1);
}

std::string PlayerText(std::string_view inDate, std::string_view nickname) {
  std::string text(inDate);
  text += '\n';
  text += nickname;
  return text;
}

// A player's place and the entries around it, or a stretch of the ranking, read at one
// moment: KEYS the sorted set, the account -> member hash and the players' hash; ARGV the
// account (empty for a stretch), then the gap, or the first and last rank. Answers false
// for an account with no entry, else {rank (0 for a stretch), total, first rank,
// {member, score, ...}, {player text or false, ...}}.
constexpr const char* kWindowScript = R"lua(
local rank = 0
local from, to
if ARGV[1] ~= '' then
  local member = redis.call('HGET', KEYS[2], ARGV[1])
  if not member then return false end
  local place = redis.call('ZREVRANK', KEYS[1], member)
  if not place then return false end
  rank = place + 1
  from = rank - tonumber(ARGV[2])
  to = rank + tonumber(ARGV[2])
else
  from = tonumber(ARGV[2])
  to = tonumber(ARGV[3])
end
local total = redis.call('ZCARD', KEYS[1])
if from < 1 then from = 1 end
if to > total then to = total end
local range = {}
local players = {}
if from <= to then
  range = redis.call('ZREVRANGE', KEYS[1], from - 1, to - 1, 'WITHSCORES')
  local accounts = {}
  for i = 1, #range, 2 do accounts[#accounts + 1] = string.match(range[i], ':(%d+)') end
  players = redis.call('HMGET', KEYS[3], unpack(accounts))
end
return {rank, total, from, range, players}
)lua";

std::string Base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::optional<std::string> FromBase64(const std::string& text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// One Redis reply, freed on every path.
using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

// Runs a faulted request body into a 503 answer: a service that went away is the
// operator's to bring back, not the player's fault.
template <class Body>
BackendResult Guarded(Body body) {
  try {
    return body();
  } catch (const pqxx::broken_connection& e) {
    return BackendResult(503, std::string("storage unreachable: ") + e.what());
  } catch (const std::exception& e) {
    return BackendResult(500, std::string("storage error: ") + e.what());
  }
}

}  // namespace

// A few connections to each service, each used by one request at a time.
struct SharedRankingStore::Services {
  std::string postgres;
  std::string redisHost;
  int redisPort = 0;

  std::mutex mutex;
  std::condition_variable returned;
  std::vector<std::unique_ptr<pqxx::connection>> databases;
  std::vector<redisContext*> redises;
  int databasesOut = 0;
  int redisesOut = 0;
  int limit = 1;
  std::string windowSha;  // kWindowScript's digest, as Redis names it

  ~Services() {
    for (redisContext* redis : redises) redisFree(redis);
  }

  // A connection of the pool, back in it when the lease goes (dropped when broken).
  struct Database {
    Services* pool;
    std::unique_ptr<pqxx::connection> connection;
    ~Database() {
      std::lock_guard lock(pool->mutex);
      if (connection && connection->is_open()) pool->databases.push_back(std::move(connection));
      --pool->databasesOut;
      pool->returned.notify_one();
    }
    pqxx::connection& operator*() { return *connection; }
  };
  Database TakeDatabase() {
    std::unique_lock lock(mutex);
    returned.wait(lock, [&] { return !databases.empty() || databasesOut < limit; });
    ++databasesOut;
    if (!databases.empty()) {
      std::unique_ptr<pqxx::connection> connection = std::move(databases.back());
      databases.pop_back();
      return {this, std::move(connection)};
    }
    lock.unlock();
    try {
      return {this, std::make_unique<pqxx::connection>(postgres)};
    } catch (...) {
      std::lock_guard relock(mutex);
      --databasesOut;
      returned.notify_one();
      throw;
    }
  }

  struct Redis {
    Services* pool;
    redisContext* context;
    ~Redis() {
      std::lock_guard lock(pool->mutex);
      if (context != nullptr && context->err == 0) {
        pool->redises.push_back(context);
      } else if (context != nullptr) {
        redisFree(context);
      }
      --pool->redisesOut;
      pool->returned.notify_one();
    }
    // Runs one command given as its words, its error reply included; throws when Redis
    // cannot answer.
    Reply Raw(const std::vector<std::string>& words) {
      std::vector<const char*> argv;
      std::vector<std::size_t> lengths;
      for (const std::string& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
      }
      auto* raw = static_cast<redisReply*>(
          redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
      if (raw == nullptr) throw pqxx::broken_connection(std::string("redis: ") + context->errstr);
      return Reply(raw, freeReplyObject);
    }
    // Runs one command; throws as well for an error reply.
    Reply Command(const std::vector<std::string>& words) {
      Reply reply = Raw(words);
      if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error(std::string("redis: ") + reply->str);
      return reply;
    }
  };
  Redis TakeRedis() {
    std::unique_lock lock(mutex);
    returned.wait(lock, [&] { return !redises.empty() || redisesOut < limit; });
    ++redisesOut;
    if (!redises.empty()) {
      redisContext* context = redises.back();
      redises.pop_back();
      return {this, context};
    }
    lock.unlock();
    try {
      return {this, ConnectRedis()};
    } catch (...) {
      std::lock_guard relock(mutex);
      --redisesOut;
      returned.notify_one();
      throw;
    }
  }

  redisContext* ConnectRedis() const {
    redisContext* context = redisConnectWithTimeout(redisHost.c_str(), redisPort, timeval{2, 0});
    if (context == nullptr || context->err != 0) {
      const std::string reason = context ? context->errstr : "out of memory";
      if (context != nullptr) redisFree(context);
      throw pqxx::broken_connection("redis at " + redisHost + ":" + std::to_string(redisPort) + ": " + reason);
    }
    return context;
  }

  // A Redis connection that many requests share, their commands sent together: whichever
  // request finds it idle writes every command waiting (its own among them) in one go and
  // reads their replies, while the others wait for theirs. Redis then reads, answers and
  // wakes once for many lookups rather than once for each, which is most of what a lookup
  // costs it.
  class Pipe {
   public:
    ~Pipe() {
      if (context_ != nullptr) redisFree(context_);
    }
    // The reply to words, an error reply included; throws when Redis cannot answer.
    Reply Run(const Services& services, const std::vector<std::string>& words) {
      return std::move(Run(services, std::vector<std::vector<std::string>>{words}).front());
    }
    // The replies to commands, sent together.
    std::vector<Reply> Run(const Services& services, const std::vector<std::vector<std::string>>& commands) {
      Waiting mine;
      mine.commands = &commands;
      std::unique_lock lock(mutex_);
      queue_.push_back(&mine);
      while (!mine.done) {
        if (sending_) {
          answered_.wait(lock);
          continue;
        }
        sending_ = true;
        std::vector<Waiting*> batch;
        batch.swap(queue_);
        lock.unlock();
        SendAndRead(services, batch);
        lock.lock();
        sending_ = false;
        answered_.notify_all();
      }
      if (!mine.error.empty()) throw pqxx::broken_connection(mine.error);
      return std::move(mine.replies);
    }

   private:
    struct Waiting {
      const std::vector<std::vector<std::string>>* commands = nullptr;
      std::vector<Reply> replies;
      std::string error;
      bool done = false;
    };

    // Without the lock: only the one sending touches the connection.
    void SendAndRead(const Services& services, std::vector<Waiting*>& batch) {
      std::string error;
      try {
        if (context_ == nullptr) context_ = services.ConnectRedis();
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (Waiting* waiting : batch) {
          for (const std::vector<std::string>& words : *waiting->commands) {
            argv.clear();
            lengths.clear();
            for (const std::string& word : words) {
              argv.push_back(word.data());
              lengths.push_back(word.size());
            }
            redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data());
          }
        }
        for (Waiting* waiting : batch) {
          for (std::size_t i = 0; i < waiting->commands->size() && error.empty(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
              error = std::string("redis: ") + context_->errstr;
              break;
            }
            waiting->replies.emplace_back(static_cast<redisReply*>(raw), freeReplyObject);
          }
        }
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!error.empty() && context_ != nullptr) {
        // What was sent and not answered cannot be told apart any more: a new connection.
        redisFree(context_);
        context_ = nullptr;
      }
      for (Waiting* waiting : batch) {
        if (waiting->replies.size() != waiting->commands->size()) {
          waiting->error = error.empty() ? std::string("redis: no reply") : error;
        }
        waiting->done = true;
      }
    }

    std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<Waiting*> queue_;
    bool sending_ = false;
    redisContext* context_ = nullptr;
  };
  std::vector<std::unique_ptr<Pipe>> pipes;
  std::atomic<std::size_t> nextPipe{0};

  // The pipe of the calling thread: each thread keeps to one, so the requests of a few
  // threads share each.
  Pipe& ThreadsPipe() {
    thread_local std::size_t ticket = nextPipe.fetch_add(1);
    return *pipes[ticket % pipes.size()];
  }
};

// Sessions this process found live in PostgreSQL, by token digest, each trusted until the
// earlier of its check's end and its own. Only live sessions are kept: a token made a moment
// ago on another server process is never refused for having been unknown here.
class SharedRankingStore::SessionCache {
 public:
  std::optional<std::int64_t> Find(const std::string& digest, std::int64_t nowMs) {
    Shard& shard = ShardOf(digest);
    std::lock_guard lock(shard.mutex);
    const auto found = shard.sessions.find(digest);
    if (found == shard.sessions.end()) return std::nullopt;
    if (nowMs >= found->second.trustedUntilMs) {
      shard.sessions.erase(found);
      return std::nullopt;
    }
    return found->second.account;
  }
  void Keep(const std::string& digest, std::int64_t account, std::int64_t trustedUntilMs) {
    Shard& shard = ShardOf(digest);
    std::lock_guard lock(shard.mutex);
    // Many more players than ever ask within a check's time: start over rather than grow.
    if (shard.sessions.size() >= kMaxPerShard) shard.sessions.clear();
    shard.sessions[digest] = {account, trustedUntilMs};
  }
  // A sign-in of account here ends its earlier sessions here at once.
  void Forget(std::int64_t account) {
    for (Shard& shard : shards_) {
      std::lock_guard lock(shard.mutex);
      for (auto it = shard.sessions.begin(); it != shard.sessions.end();) {
        it = it->second.account == account ? shard.sessions.erase(it) : std::next(it);
      }
    }
  }

 private:
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kMaxPerShard = 1 << 14;
  struct Trusted {
    std::int64_t account = 0;
    std::int64_t trustedUntilMs = 0;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Trusted> sessions;
  };
  Shard& ShardOf(const std::string& digest) { return shards_[std::hash<std::string>()(digest) % kShards]; }

  std::array<Shard, kShards> shards_;
};

// Each player's member of each ranking, with its score, as a lookup last found it: a member
// never changes its score (a new best is a new member), so while Redis still holds it, its
// rank is the player's, and a lookup needs no script. One Redis no longer holds (a new
// best, here or on another server) is looked up again.
class SharedRankingStore::MemberCache {
 public:
  struct Known {
    std::string member;
    std::int64_t score = 0;
  };
  std::optional<Known> Find(std::size_t ranking, std::int64_t account) {
    Shard& shard = ShardOf(account);
    std::lock_guard lock(shard.mutex);
    const auto found = shard.members.find({ranking, account});
    if (found == shard.members.end()) return std::nullopt;
    return found->second;
  }
  void Keep(std::size_t ranking, std::int64_t account, Known known) {
    Shard& shard = ShardOf(account);
    std::lock_guard lock(shard.mutex);
    if (shard.members.size() >= kMaxPerShard) shard.members.clear();
    shard.members[{ranking, account}] = std::move(known);
  }
  void Forget(std::size_t ranking, std::int64_t account) {
    Shard& shard = ShardOf(account);
    std::lock_guard lock(shard.mutex);
    shard.members.erase({ranking, account});
  }

 private:
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kMaxPerShard = 1 << 14;
  struct Key {
    std::size_t ranking = 0;
    std::int64_t account = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<std::int64_t>()(key.account) ^ (key.ranking * 0x9e3779b97f4a7c15ULL);
    }
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<Key, Known, KeyHash> members;
  };
  Shard& ShardOf(std::int64_t account) { return shards_[static_cast<std::size_t>(account) % kShards]; }

  std::array<Shard, kShards> shards_;
};

// [SECTION] Start-up

SharedRankingStore::SharedRankingStore(Options options)
    : options_(std::move(options)), services_(std::make_unique<Services>()),
      sessions_(std::make_unique<SessionCache>()),
      members_(std::make_unique<MemberCache>()) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  services_->postgres = options_.postgres;
  services_->redisHost = options_.redisHost;
  services_->redisPort = options_.redisPort;
  services_->limit = std::max(options_.connections, 1);
  for (int i = 0; i < std::max(options_.lookupPipes, 1); ++i) services_->pipes.push_back(std::make_unique<Services::Pipe>());
  try {
    auto database = services_->TakeDatabase();
    {
      pqxx::work work(*database);
      // One server at a time makes the schema and the rankings.
      work.exec("SELECT pg_advisory_xact_lock(20270102)");
      work.exec(kSchema);
      for (std::size_t position = 0; position < options_.rankings.size(); ++position) {
        const platform::BackendRankingDefinition& definition = options_.rankings[position];
        work.exec_params(
            "INSERT INTO rankings (uuid, title, table_name, column_name, position) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (title) DO UPDATE SET table_name = excluded.table_name, column_name = excluded.column_name, "
            "position = excluded.position",
            platform::SecureRandom::Hex(kRankingIdBytes), definition.title, definition.table, definition.column,
            static_cast<int>(position));
        const pqxx::result uuid = work.exec_params("SELECT uuid FROM rankings WHERE title = $1", definition.title);
        rankings_.push_back({definition, uuid[0][0].as<std::string>()});
      }
      work.exec_params("DELETE FROM sessions WHERE expires <= $1", NowMs());
      work.commit();
    }
    auto redis = services_->TakeRedis();
    services_->windowSha = redis.Command({"SCRIPT", "LOAD", kWindowScript})->str;
    // In batches of many entries per command: a million players come back in seconds.
    constexpr std::size_t kBatch = 1000;
    // A ranking Redis does not hold yet is rebuilt from the entries.
    for (const Ranking& ranking : rankings_) {
      if (redis.Command({"EXISTS", SetKey(ranking.uuid)})->integer != 0) continue;
      pqxx::work work(*database);
      const pqxx::result entries = work.exec_params(
          "SELECT account, score, reached, replay FROM ranking_entries WHERE uuid = $1", ranking.uuid);
      redis.Command({"DEL", MemberKey(ranking.uuid)});
      for (std::size_t first = 0; first < entries.size(); first += kBatch) {
        std::vector<std::string> add = {"ZADD", SetKey(ranking.uuid)};
        std::vector<std::string> members = {"HSET", MemberKey(ranking.uuid)};
        for (std::size_t i = first; i < std::min(entries.size(), first + kBatch); ++i) {
          const auto row = entries[static_cast<pqxx::result::size_type>(i)];
          const std::string member =
              Member(row[2].as<std::int64_t>(), row[0].as<std::int64_t>(), row[3].c_str());
          add.insert(add.end(), {std::to_string(row[1].as<std::int64_t>()), member});
          members.insert(members.end(), {std::to_string(row[0].as<std::int64_t>()), member});
        }
        redis.Command(add);
        redis.Command(members);
      }
    }
    // Bests a server committed and then died before Redis had them: moved in now. The move
    // keeps the higher member, so one a live server is moving meanwhile comes to no harm.
    {
      pqxx::work work(*database);
      const pqxx::result unsent = work.exec(
          "SELECT u.reached, e.uuid, e.account, e.score, e.reached, e.replay FROM ranks_unsent u "
          "JOIN ranking_entries e ON e.uuid = u.uuid AND e.account = u.account");
      for (const auto& row : unsent) {
        const std::string uuid = row[1].as<std::string>();
        const std::int64_t account = row[2].as<std::int64_t>();
        redis.Command({"EVAL", kMoveScript, "2", SetKey(uuid), MemberKey(uuid), std::to_string(account),
                       Member(row[4].as<std::int64_t>(), account, row[5].c_str()), row[3].as<std::string>()});
        work.exec_params("DELETE FROM ranks_unsent WHERE reached = $1", row[0].as<std::int64_t>());
      }
      work.commit();
    }
    // So are the players' inDates and nicknames.
    if (redis.Command({"EXISTS", kPlayersKey})->integer == 0) {
      pqxx::work work(*database);
      const pqxx::result players =
          work.exec("SELECT account, in_date, COALESCE(nickname, ''), name_version FROM accounts");
      for (std::size_t first = 0; first < players.size(); first += kBatch) {
        std::vector<std::string> set = {"HSET", kPlayersKey};
        std::vector<std::string> versions = {"HSET", kPlayerVersionsKey};
        for (std::size_t i = first; i < std::min(players.size(), first + kBatch); ++i) {
          const auto row = players[static_cast<pqxx::result::size_type>(i)];
          set.insert(set.end(), {row[0].as<std::string>(),
                                 PlayerText(row[1].c_str(), row[2].c_str())});
          versions.insert(versions.end(), {row[0].as<std::string>(), row[3].as<std::string>()});
        }
        redis.Command(set);
        redis.Command(versions);
      }
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("scale-out storage: ") + e.what());
  }
}

SharedRankingStore::~SharedRankingStore() = default;

std::int64_t SharedRankingStore::NowMs() const { return options_.nowMs ? options_.nowMs() : SystemNowMs(); }

// [SECTION] Accounts and sessions

namespace {

// A row identifier that is the server time of creation, taken by an insert that gives way
// to one another server made in the same millisecond.
template <class Insert>
std::string InsertWithInDate(std::int64_t nowMs, Insert insert, std::string (*text)(std::int64_t)) {
  for (std::int64_t moment = nowMs;; ++moment) {
    const std::string inDate = text(moment);
    if (insert(inDate)) return inDate;
  }
}

// The data of the account's own row inDate of table, locked until work ends; nullopt when it
// has no such row. The owner is part of the key: another player's inDate is no row of his.
std::optional<nlohmann::json> OwnRowForUpdate(pqxx::work& work, std::int64_t account, std::string_view table,
                                              std::string_view inDate) {
  const pqxx::result row = work.exec_params(
      "SELECT data FROM table_rows WHERE in_date = $1 AND account = $2 AND table_name = $3 FOR UPDATE",
      std::string(inDate), account, std::string(table));
  if (row.empty()) return std::nullopt;
  return RankingStorage::ParsedRow(row[0][0].as<std::string>());
}

// The player's accepted best in the ranking uuid, as work sees it.
std::optional<std::int64_t> BestIn(pqxx::work& work, std::int64_t account, const std::string& uuid) {
  const pqxx::result entry =
      work.exec_params("SELECT score FROM ranking_entries WHERE uuid = $1 AND account = $2", uuid, account);
  if (entry.empty()) return std::nullopt;
  return entry[0][0].as<std::int64_t>();
}

void WriteRow(pqxx::work& work, std::int64_t account, std::string_view inDate, const nlohmann::json& data) {
  work.exec_params("UPDATE table_rows SET data = $1 WHERE in_date = $2 AND account = $3", data.dump(),
                   std::string(inDate), account);
}

}  // namespace

// What PostgreSQL just committed of a player, into Redis's copy. A copy that cannot be
// written stays without the player, and lookups read it from PostgreSQL instead.
void SharedRankingStore::MirrorPlayer(Services& services, std::int64_t account, const std::string& text,
                                      std::int64_t version) {
  try {
    services.TakeRedis().Command({"EVAL", kMirrorScript, "2", kPlayersKey, kPlayerVersionsKey, std::to_string(account),
                                  text, std::to_string(version)});
  } catch (const std::exception&) {
  }
}

namespace {

}  // namespace

BackendResult SharedRankingStore::SignUp(const std::string& id, const std::string& password,
                                         const std::string& extra) {
  if (const auto refused = RefusedCredentials(id, password)) return *refused;
  const std::string idDigest = Digest(id);
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    {
      pqxx::nontransaction look(*database);
      if (!look.exec_params("SELECT 1 FROM accounts WHERE id_digest = $1", idDigest).empty()) {
        return BackendResult(409, "duplicated customId, already exists");
      }
    }
    const std::optional<std::string> hash = platform::PasswordHash::Hash(password, options_.passwordCost);
    if (!hash) return BackendResult(503, "no memory to hash the password; try again");
    pqxx::work work(*database);
    const std::int64_t now = NowMs();
    std::int64_t account = 0;
    bool taken = false;
    const std::string inDate = InsertWithInDate(
        now,
        [&](const std::string& candidate) {
          const pqxx::result made = work.exec_params(
              "INSERT INTO accounts (id_digest, password_hash, extra_digest, in_date) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT DO NOTHING RETURNING account",
              idDigest, *hash, Digest(extra), candidate);
          if (!made.empty()) {
            account = made[0][0].as<std::int64_t>();
            return true;
          }
          // The id itself may be what collided: another server signed it up meanwhile.
          taken = !work.exec_params("SELECT 1 FROM accounts WHERE id_digest = $1", idDigest).empty();
          return taken;
        },
        &TimeText);
    if (taken) return BackendResult(409, "duplicated customId, already exists");
    const std::string token = platform::SecureRandom::Hex(kTokenBytes);
    const std::int64_t expires = now + options_.sessionLifetimeMs;
    work.exec_params("INSERT INTO sessions (token_digest, account, expires) VALUES ($1, $2, $3)", Digest(token),
                     account, expires);
    work.commit();
    MirrorPlayer(*services_, account, PlayerText(inDate, ""), 0);
    BackendResult answer(201, "signup success", {{"expiresAt", TimeText(expires)}});
    answer.SetSessionToken(token);
    return answer;
  });
}

BackendResult SharedRankingStore::Login(const std::string& id, const std::string& password) {
  if (id.size() > kMaxCredentialBytes || password.size() > kMaxCredentialBytes) {
    return BackendResult(401, "bad customId or password");
  }
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    std::int64_t account = 0;
    std::string stored;
    {
      pqxx::nontransaction look(*database);
      const pqxx::result row =
          look.exec_params("SELECT account, password_hash FROM accounts WHERE id_digest = $1", Digest(id));
      if (row.empty()) return BackendResult(401, "bad customId, no such account");
      account = row[0][0].as<std::int64_t>();
      stored = row[0][1].as<std::string>();
    }
    if (!platform::PasswordHash::Verify(stored, password)) return BackendResult(401, "bad customId or password");
    pqxx::work work(*database);
    if (platform::PasswordHash::NeedsRehash(stored, options_.passwordCost)) {
      if (const auto rehash = platform::PasswordHash::Hash(password, options_.passwordCost)) {
        work.exec_params("UPDATE accounts SET password_hash = $1 WHERE account = $2", *rehash, account);
      }
    }
    // One device, one session: a new sign-in ends the account's earlier ones.
    work.exec_params("DELETE FROM sessions WHERE account = $1", account);
    const std::string token = platform::SecureRandom::Hex(kTokenBytes);
    const std::int64_t expires = NowMs() + options_.sessionLifetimeMs;
    work.exec_params("INSERT INTO sessions (token_digest, account, expires) VALUES ($1, $2, $3)", Digest(token),
                     account, expires);
    work.commit();
    sessions_->Forget(account);
    BackendResult answer(200, "login success", {{"expiresAt", TimeText(expires)}});
    answer.SetSessionToken(token);
    return answer;
  });
}

std::optional<std::int64_t> SharedRankingStore::SessionAccount(std::string_view token) const {
  if (token.empty()) return std::nullopt;
  const std::string digest = Digest(token);
  const std::int64_t now = NowMs();
  if (const std::optional<std::int64_t> trusted = sessions_->Find(digest, now)) return trusted;
  try {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result session =
        look.exec_params("SELECT account, expires FROM sessions WHERE token_digest = $1 AND expires > $2", digest, now);
    if (session.empty()) return std::nullopt;
    const std::int64_t account = session[0][0].as<std::int64_t>();
    if (options_.sessionCheckMs > 0) {
      sessions_->Keep(digest, account, std::min(session[0][1].as<std::int64_t>(), now + options_.sessionCheckMs));
    }
    return account;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

BackendResult SharedRankingStore::UserInfo(std::int64_t account) const {
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result user = look.exec_params("SELECT in_date, nickname FROM accounts WHERE account = $1", account);
    if (user.empty()) return BackendResult(401, "bad token: sign in first");
    nlohmann::json row = {{"inDate", user[0][0].as<std::string>()}};
    if (!user[0][1].is_null()) row["nickname"] = user[0][1].as<std::string>();
    return BackendResult(200, "Success", {{"row", row}});
  });
}

// [SECTION] Nickname and private tables

BackendResult SharedRankingStore::CheckNickname(std::int64_t account, std::string_view nickname) const {
  if (const auto refused = RefusedNickname(nickname)) return *refused;
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result holder = look.exec_params("SELECT account FROM accounts WHERE nickname = $1", std::string(nickname));
    if (!holder.empty() && holder[0][0].as<std::int64_t>() != account) {
      return BackendResult(409, "duplicated nickname, already exists");
    }
    return BackendResult(204, "nickname available");
  });
}

BackendResult SharedRankingStore::CreateNickname(std::int64_t account, std::string_view nickname) {
  if (const auto refused = RefusedNickname(nickname)) return *refused;
  return Guarded([&] {
    // Out of Redis's copy first: while the name changes, lookups read it from PostgreSQL.
    services_->TakeRedis().Command({"HDEL", kPlayersKey, std::to_string(account)});
    auto database = services_->TakeDatabase();
    bool taken = false;
    try {
      pqxx::work work(*database);
      work.exec_params("UPDATE accounts SET nickname = $1, name_version = name_version + 1 WHERE account = $2",
                       std::string(nickname), account);
      work.commit();
    } catch (const pqxx::unique_violation&) {
      taken = true;
    }
    // Back into the copy as PostgreSQL now holds it, the name changed or not.
    pqxx::nontransaction look(*database);
    const pqxx::result player =
        look.exec_params("SELECT in_date, COALESCE(nickname, ''), name_version FROM accounts WHERE account = $1",
                         account);
    if (!player.empty()) {
      if (options_.afterCommit) options_.afterCommit();
      MirrorPlayer(*services_, account, PlayerText(player[0][0].c_str(), player[0][1].c_str()),
                   player[0][2].as<std::int64_t>());
    }
    if (taken) return BackendResult(409, "duplicated nickname, already exists");
    return BackendResult(204, "nickname set");
  });
}

BackendResult SharedRankingStore::Insert(std::int64_t account, std::string_view table, const nlohmann::json& values) {
  if (!BackendRules::IsName(table) || !BackendRules::AreRowValues(values)) {
    return BackendResult(400, "bad parameters: numbers and texts only");
  }
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    pqxx::work work(*database);
    const std::string data =
        WithoutUnverifiedBests(values, nlohmann::json::object(),
                               RankedColumns(table, [&](const std::string& uuid) { return BestIn(work, account, uuid); }))
            .dump();
    const std::string inDate = InsertWithInDate(
        NowMs(),
        [&](const std::string& candidate) {
          return work
                     .exec_params("INSERT INTO table_rows (in_date, account, table_name, data) VALUES ($1, $2, $3, $4) "
                                  "ON CONFLICT DO NOTHING",
                                  candidate, account, std::string(table), data)
                     .affected_rows() == 1;
        },
        &TimeText);
    work.commit();
    return BackendResult(200, "Success", {{"inDate", inDate}});
  });
}

BackendResult SharedRankingStore::Update(std::int64_t account, std::string_view table, std::string_view inDate,
                                         const nlohmann::json& values) {
  if (!BackendRules::AreRowValues(values)) return BackendResult(400, "bad parameters: numbers and texts only");
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    pqxx::work work(*database);
    std::optional<nlohmann::json> data = OwnRowForUpdate(work, account, table, inDate);
    if (!data) return BackendResult(404, "not found: no such row");
    data->update(WithoutUnverifiedBests(
        values, *data, RankedColumns(table, [&](const std::string& uuid) { return BestIn(work, account, uuid); })));
    WriteRow(work, account, inDate, *data);
    work.commit();
    return BackendResult(204, "Success");
  });
}

BackendResult SharedRankingStore::MyRows(std::int64_t account, std::string_view table) {
  return Guarded([&] {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result owner = look.exec_params("SELECT in_date FROM accounts WHERE account = $1", account);
    const std::string ownerInDate = owner.empty() ? std::string() : owner[0][0].as<std::string>();
    const pqxx::result rows = look.exec_params(
        "SELECT in_date, data FROM table_rows WHERE account = $1 AND table_name = $2 ORDER BY in_date", account,
        std::string(table));
    nlohmann::json list = nlohmann::json::array();
    for (const auto& stored : rows) {
      nlohmann::json row = {{"inDate", {{"S", stored[0].as<std::string>()}}}, {"owner_inDate", {{"S", ownerInDate}}}};
      const nlohmann::json data = ParsedRow(stored[1].as<std::string>());
      for (const auto& [column, value] : data.items()) row[column] = BackendRules::Wrap(value);
      list.push_back(std::move(row));
    }
    return BackendResult(200, "Success", {{"rows", list}});
  });
}

// [SECTION] Score reports

BackendResult SharedRankingStore::ReportScore(std::int64_t account, std::string_view table, std::string_view column,
                                              std::int64_t value, std::string_view inDate, std::string_view replay) {
  std::vector<const Ranking*> fed;
  for (const Ranking& ranking : rankings_) {
    if (ranking.definition.table == table && ranking.definition.column == column) fed.push_back(&ranking);
  }
  if (fed.empty()) return BackendResult(404, "not found: no ranking is fed from that column");
  const std::string digest = Digest(replay);
  // The rankings in which value raises the account's best, as work sees them.
  const auto raised = [&](pqxx::transaction_base& work, bool lock) {
    std::vector<const Ranking*> raising;
    for (const Ranking* ranking : fed) {
      const pqxx::result entry = work.exec_params(
          std::string("SELECT score FROM ranking_entries WHERE uuid = $1 AND account = $2") + (lock ? " FOR UPDATE" : ""),
          ranking->uuid, account);
      if (entry.empty() || value > entry[0][0].as<std::int64_t>()) raising.push_back(ranking);
    }
    return raising;
  };
  return Guarded([&]() -> BackendResult {
    auto database = services_->TakeDatabase();
    bool needsRun = false;
    {
      // First look, without the slow part.
      pqxx::nontransaction look(*database);
      if (look.exec_params("SELECT 1 FROM table_rows WHERE in_date = $1 AND account = $2 AND table_name = $3",
                           std::string(inDate), account, std::string(table))
              .empty()) {
        return BackendResult(404, "not found: no such row");
      }
      needsRun = !raised(look, false).empty();
      if (needsRun && replay.empty()) return BackendResult(422, "a score that raises the best needs the replay of its run");
      if (needsRun && !look.exec_params("SELECT 1 FROM replays WHERE digest = $1", digest).empty()) {
        return BackendResult(409, "duplicated replay, already accepted");
      }
    }
    if (needsRun) {
      if (const auto refused = RefusedRun(options_.verifier, replay, value)) return *refused;
    }
    pqxx::work work(*database);
    std::optional<nlohmann::json> data = OwnRowForUpdate(work, account, table, inDate);
    if (!data) return BackendResult(404, "not found: no such row");
    (*data)[std::string(column)] = value;
    WriteRow(work, account, inDate, *data);
    // Another report of the same player may have come in meanwhile: only what still raises
    // a best is taken, and a best only with its verified run.
    const std::vector<const Ranking*> raising = raised(work, true);
    if (!raising.empty() && !needsRun) return BackendResult(409, "conflict: the best changed meanwhile; report again");
    std::vector<std::pair<const Ranking*, std::int64_t>> moved;
    if (!raising.empty()) {
      if (work.exec_params("INSERT INTO replays (digest, account, score, accepted, bytes) VALUES ($1, $2, $3, $4, $5) "
                           "ON CONFLICT DO NOTHING",
                           digest, account, value, NowMs(), Base64(replay))
              .affected_rows() != 1) {
        return BackendResult(409, "duplicated replay, already accepted");
      }
      for (const Ranking* ranking : raising) {
        const std::int64_t reached = work.exec("SELECT nextval('ranking_reached')")[0][0].as<std::int64_t>();
        const auto upserted = work.exec_params(
            "INSERT INTO ranking_entries (uuid, account, score, reached, replay) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (uuid, account) DO UPDATE SET score = excluded.score, reached = excluded.reached, "
            "replay = excluded.replay WHERE ranking_entries.score < excluded.score",
            ranking->uuid, account, value, reached, digest)
            .affected_rows();
        // A first best of the player another server inserted meanwhile (no row to lock when
        // this one looked) is kept unless this one is higher.
        if (upserted != 1) return BackendResult(409, "conflict: the best changed meanwhile; report again");
        // Marked until Redis has it: a server that dies in between leaves the mark for the
        // next one to start.
        work.exec_params("INSERT INTO ranks_unsent (reached, uuid, account) VALUES ($1, $2, $3)", reached,
                         ranking->uuid, account);
        moved.emplace_back(ranking, reached);
      }
    }
    work.commit();
    if (!moved.empty()) {
      if (options_.afterCommit) options_.afterCommit();
      auto redis = services_->TakeRedis();
      for (const auto& [ranking, reached] : moved) {
        redis.Command({"EVAL", kMoveScript, "2", SetKey(ranking->uuid), MemberKey(ranking->uuid),
                       std::to_string(account), Member(reached, account, digest), std::to_string(value)});
      }
      std::string sent = "{";
      for (const auto& [ranking, reached] : moved) sent += (sent.size() > 1 ? "," : "") + std::to_string(reached);
      pqxx::nontransaction(*database).exec_params("DELETE FROM ranks_unsent WHERE reached = ANY($1::bigint[])",
                                                  sent + "}");
    }
    return BackendResult(204, "Success");
  });
}

// [SECTION] Rankings and replays

BackendResult SharedRankingStore::RankTables() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const Ranking& ranking : rankings_) {
    rows.push_back(
        RankTableJson(ranking.uuid, ranking.definition.title, ranking.definition.table, ranking.definition.column));
  }
  return BackendResult(200, "Success", {{"rows", rows}});
}

std::vector<RankingStorage::RankedColumn> SharedRankingStore::RankedColumns(
    std::string_view table, const std::function<std::optional<std::int64_t>(const std::string& uuid)>& bestOf) const {
  std::vector<RankedColumn> ranked;
  for (const Ranking& ranking : rankings_) {
    if (ranking.definition.table != table) continue;
    const std::optional<std::int64_t> best = bestOf(ranking.uuid);
    AddRankedColumn(ranked, ranking.definition.column, best);
  }
  return ranked;
}

const SharedRankingStore::Ranking* SharedRankingStore::FindRanking(std::string_view uuid) const {
  for (const Ranking& ranking : rankings_) {
    if (ranking.uuid == uuid) return &ranking;
  }
  return nullptr;
}

namespace {

// One entry of a lookup's answer as Redis gave it.
struct Placed {
  std::int64_t account = 0;
  std::int64_t score = 0;
  std::string member;
  std::string inDate;
  std::string nickname;
  bool known = false;  // inDate and nickname found in Redis's copy
};

// The inDate and nickname of a player text of Redis's copy (nil: not there).
void ReadPlayer(const redisReply& text, Placed& entry) {
  if (text.type != REDIS_REPLY_STRING) return;
  const std::string_view player(text.str, text.len);
  const std::size_t newline = player.find('\n');
  entry.inDate = std::string(player.substr(0, newline));
  if (newline != std::string_view::npos) entry.nickname = std::string(player.substr(newline + 1));
  entry.known = true;
}

}  // namespace

BackendResult SharedRankingStore::Window(const Ranking& ranking, std::optional<std::int64_t> account,
                                         std::int64_t gap, std::int64_t fromRank, std::int64_t toRank) const {
  const std::size_t rankingIndex = static_cast<std::size_t>(&ranking - rankings_.data());
  Services::Pipe& pipe = services_->ThreadsPipe();
  std::vector<Placed> placed;
  std::int64_t total = 0;
  std::int64_t firstRank = 0;
  // The player's own entry alone, its member known: its rank, the total and its name, three
  // plain commands in one round trip.
  if (account && gap == 0) {
    if (const std::optional<MemberCache::Known> known = members_->Find(rankingIndex, *account)) {
      const std::vector<Reply> replies =
          pipe.Run(*services_, std::vector<std::vector<std::string>>{{"ZREVRANK", SetKey(ranking.uuid), known->member},
                                                                    {"ZCARD", SetKey(ranking.uuid)},
                                                                    {"HGET", kPlayersKey, std::to_string(*account)}});
      for (const Reply& reply : replies) {
        if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error(std::string("redis: ") + reply->str);
      }
      if (replies[0]->type == REDIS_REPLY_INTEGER) {
        firstRank = replies[0]->integer + 1;
        total = replies[1]->integer;
        Placed entry;
        entry.account = *account;
        entry.score = known->score;
        entry.member = known->member;
        ReadPlayer(*replies[2], entry);
        placed.push_back(std::move(entry));
      } else {
        members_->Forget(rankingIndex, *account);
      }
    }
  }
  if (firstRank == 0) {
    std::vector<std::string> words = {"EVALSHA", services_->windowSha, "3", SetKey(ranking.uuid),
                                      MemberKey(ranking.uuid), kPlayersKey};
    if (account) {
      words.insert(words.end(), {std::to_string(*account), std::to_string(gap)});
    } else {
      words.insert(words.end(), {"", std::to_string(fromRank), std::to_string(toRank)});
    }
    Reply window = pipe.Run(*services_, words);
    if (window->type == REDIS_REPLY_ERROR && std::string_view(window->str, window->len).substr(0, 8) == "NOSCRIPT") {
      // A Redis restarted or flushed since: the script goes with the command this time.
      words[0] = "EVAL";
      words[1] = kWindowScript;
      window = pipe.Run(*services_, words);
    }
    if (window->type == REDIS_REPLY_ERROR) throw std::runtime_error(std::string("redis: ") + window->str);
    if (window->type != REDIS_REPLY_ARRAY || window->elements != 5) {
      return BackendResult(404, "not found: no ranking entry of this player");
    }
    total = window->element[1]->integer;
    firstRank = window->element[2]->integer;
    const redisReply& range = *window->element[3];
    const redisReply& players = *window->element[4];
    for (std::size_t i = 0; i + 1 < range.elements; i += 2) {
      Placed entry;
      entry.member = std::string(range.element[i]->str, range.element[i]->len);
      entry.account = AccountOfMember(entry.member);
      std::from_chars(range.element[i + 1]->str, range.element[i + 1]->str + range.element[i + 1]->len, entry.score);
      if (i / 2 < players.elements) ReadPlayer(*players.element[i / 2], entry);
      placed.push_back(std::move(entry));
    }
    if (account) {
      const std::int64_t rank = window->element[0]->integer;
      const std::size_t mine = static_cast<std::size_t>(rank - firstRank);
      if (rank >= firstRank && mine < placed.size()) {
        members_->Keep(rankingIndex, *account, {placed[mine].member, placed[mine].score});
      }
    }
  }
  std::string unknown = "{";  // accounts Redis's copy lacks
  for (const Placed& entry : placed) {
    if (entry.known) continue;
    if (unknown.size() > 1) unknown += ',';
    unknown += std::to_string(entry.account);
  }
  unknown += '}';
  if (unknown.size() > 2) {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result names = look.exec_params(
        "SELECT account, COALESCE(nickname, ''), in_date FROM accounts WHERE account = ANY($1::bigint[])", unknown);
    for (const auto& name : names) {
      for (Placed& entry : placed) {
        if (entry.known || entry.account != name[0].as<std::int64_t>()) continue;
        entry.nickname = name[1].as<std::string>();
        entry.inDate = name[2].as<std::string>();
      }
    }
  }
  nlohmann::json rows = nlohmann::json::array();
  std::int64_t rank = firstRank;
  for (const Placed& entry : placed) {
    rows.push_back(EntryJson(rank++, entry.score, entry.nickname, entry.inDate, std::string(ReplayOfMember(entry.member))));
  }
  return BackendResult(200, "Success", {{"rows", rows}, {"totalCount", total}});
}

BackendResult SharedRankingStore::MyRank(std::int64_t account, std::string_view uuid, std::int64_t gap) const {
  if (gap < 0 || gap > BackendRules::kMaxRankListLimit) return BackendResult(400, "bad gap");
  const Ranking* ranking = FindRanking(uuid);
  if (ranking == nullptr) return BackendResult(404, "not found: no such ranking");
  return Guarded([&] { return Window(*ranking, account, gap, 0, 0); });
}

BackendResult SharedRankingStore::RankList(std::string_view uuid, std::int64_t limit, std::int64_t offset) const {
  if (limit < 1 || limit > BackendRules::kMaxRankListLimit || offset < 0) {
    return BackendResult(400, "bad limit or offset");
  }
  const Ranking* ranking = FindRanking(uuid);
  if (ranking == nullptr) return BackendResult(404, "not found: no such ranking");
  return Guarded([&] { return Window(*ranking, std::nullopt, 0, offset + 1, offset + limit); });
}

std::optional<std::string> SharedRankingStore::Replay(std::string_view digest) {
  try {
    auto database = services_->TakeDatabase();
    pqxx::nontransaction look(*database);
    const pqxx::result replay = look.exec_params("SELECT bytes FROM replays WHERE digest = $1", std::string(digest));
    if (replay.empty()) return std::nullopt;
    return FromBase64(replay[0][0].as<std::string>());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<RankingStorage::TopEntry> SharedRankingStore::Top(std::int64_t count) const {
  std::vector<TopEntry> top;
  if (rankings_.empty() || count < 1) return top;
  std::int64_t from = 0;
  // Pages of the list requests' size, so a large listing takes as many lookups as it must.
  while (from < count) {
    const std::int64_t page = std::min<std::int64_t>(count - from, BackendRules::kMaxRankListLimit);
    const BackendResult entries = Guarded([&] { return Window(rankings_.front(), std::nullopt, 0, from + 1, from + page); });
    if (!entries.IsSuccess()) throw std::runtime_error(entries.GetMessage());
    const nlohmann::json& rows = entries.GetReturnValuetoJSON()["rows"];
    for (const auto& row : rows) {
      top.push_back({std::stoll(row["rank"]["N"].get<std::string>()), row["nickname"]["S"].get<std::string>(),
                     std::stoll(row["score"]["N"].get<std::string>())});
    }
    if (static_cast<std::int64_t>(rows.size()) < page) break;
    from += page;
  }
  return top;
}

BackendResult SharedRankingStore::ServerTime() const {
  return BackendResult(200, "Success", {{"utcTime", TimeText(NowMs())}});
}

}  // namespace deepdrill::server
