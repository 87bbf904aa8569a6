// Index
//   [SECTION] Files          reading the inbox folder safely
//   [SECTION] Kit            events, the token, start and hold
//   [SECTION] Inbox          scanning, taking and refusing messages
//   [SECTION] Frame          messages raised on the main thread

#include "platform/services/MessagingKit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/QuotedInput.h"
#include "platform/Time.h"
#include "platform/services/KitAgent.h"

namespace deepdrill::platform {

namespace {

namespace fs = std::filesystem;

// [SECTION] Files

// Reads at most limit + 1 bytes, so a file that grows after its size was checked is still
// caught as too large.
std::optional<std::string> ReadLimited(int fd, std::uintmax_t limit) {
  std::string text(static_cast<std::size_t>(limit) + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  text.resize(filled);
  return text;
}

// The entry names of an open folder, without "." and "..".
std::vector<std::string> EntryNames(int folderFd) {
  std::vector<std::string> names;
  const int own = ::dup(folderFd);
  if (own < 0) return names;
  DIR* dir = ::fdopendir(own);
  if (dir == nullptr) {
    ::close(own);
    return names;
  }
  ::rewinddir(dir);  // the duplicate shares its position with every earlier scan
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the running engine holds the inbox; the kit's thread asks too.
struct InboxHold {
  std::atomic<bool> held{false};
};

std::shared_ptr<InboxHold> Hold() { return Engine::SharedFacadeState<InboxHold>(); }

bool InboxHeld() {
  const std::shared_ptr<InboxHold> hold = Hold();
  return hold != nullptr && hold->held.load();
}

}  // namespace

// [SECTION] Kit

KitEvent<const PushMessage&>& MessagingKit::MessageReceived() {
  struct Tag;
  return RunKitEvent<Tag, KitEvent<const PushMessage&>>();
}

KitEvent<const std::string&>& MessagingKit::TokenReceived() {
  struct Tag;
  return RunKitEvent<Tag, KitEvent<const std::string&>>();
}

MessagingKit* MessagingKit::Agent(bool create) { return KitAgent<MessagingKit>("MessagingKit", create); }

std::string MessagingKit::RegistrationToken() {
  // Drawn once per process, so later calls, even under a new engine, answer the same token.
  static const std::string token = [] {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 64; ++i) text.push_back(kHex[device() % 16]);
    return text;
  }();
  return token;
}

void MessagingKit::Start(const fs::path& dataFolder) {
  MessagingKit* agent = Agent(false);
  if (agent != nullptr) return;
  agent = Agent(true);
  if (agent == nullptr || dataFolder.empty()) return;
  const fs::path inbox = dataFolder / kInboxFolder;
  std::error_code ec;
  fs::create_directories(dataFolder, ec);
  if (!ec && ::mkdir(inbox.c_str(), 0777) != 0 && errno != EEXIST) ec.assign(errno, std::generic_category());
  if (ec) {
    Log::Warning("(MessagingKit) the inbox folder cannot be made: " + ec.message());
    return;
  }
  // Opened once without following a link: the folder read is the one checked here.
  const int fd = ::open(inbox.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Log::Warning(errno == ELOOP || errno == ENOTDIR
                     ? std::string("(MessagingKit) the inbox is not a folder of the data folder (a link or a file): no "
                                   "message is read")
                     : "(MessagingKit) the inbox folder cannot be opened: " + std::string(std::strerror(errno)));
    return;
  }
  agent->inboxFd_ = fd;
  agent->clockSec_ = Time::RealtimeSinceStartup();
  agent->watcher_ = std::thread([agent] { agent->Watch(); });
}

bool MessagingKit::IsStarted() { return Agent(false) != nullptr; }

void MessagingKit::ScanNow() {
  MessagingKit* agent = Agent(false);
  if (agent == nullptr) return;
  {
    std::lock_guard lock(agent->mutex_);
    ++agent->scansAsked_;
  }
  agent->wake_.notify_one();
}

void MessagingKit::ScanNowAndWait() {
  MessagingKit* agent = Agent(false);
  if (agent == nullptr || !agent->watcher_.joinable()) return;
  std::unique_lock lock(agent->mutex_);
  const std::uint64_t asked = ++agent->scansAsked_;
  agent->wake_.notify_one();
  agent->scanned_.wait(lock, [&] { return agent->stop_ || agent->scansDone_ >= asked; });
}

void MessagingKit::HoldInbox(bool held) {
  const std::shared_ptr<InboxHold> hold = Hold();
  if (hold != nullptr && hold->held.exchange(held) && !held) ScanNow();
}

std::optional<PushMessage> MessagingKit::ParseMessage(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which fails the object test like
  // an array or number would.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  PushMessage message;
  if (const auto opened = json.find("opened"); opened != json.end()) {
    if (!opened->is_boolean()) return std::nullopt;
    message.notificationOpened = opened->get<bool>();
  }
  const auto data = json.find("data");
  if (data == json.end() || !data->is_object()) return std::nullopt;
  for (const auto& [key, value] : data->items()) {
    // One value that is not a string refuses the whole message, not just its entry.
    if (!value.is_string()) return std::nullopt;
    message.data.emplace_back(key, value.get<std::string>());
  }
  return message;
}

// [SECTION] Inbox

void MessagingKit::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Every look asked for up to here is answered by this one, which begins after them.
    const std::uint64_t serving = scansAsked_;
    lock.unlock();
    ScanInbox();
    lock.lock();
    scansDone_ = serving;
    scanned_.notify_all();
    wake_.wait_for(lock, std::chrono::duration<double>(kScanIntervalSec),
                   [&] { return stop_ || scansAsked_ != serving; });
  }
}

void MessagingKit::ScanInbox() {
  if (InboxHeld()) return;
  std::vector<std::string> names = EntryNames(inboxFd_);
  // Messages in the order they were named, so a sender can number them.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // A file still being written carries a leading dot until it is renamed into place.
    if (name.front() == '.' || leftAlone_.contains(name)) continue;
    TakeEntry(name);
  }
  // A name gone from the folder may come back as a new file, which is then looked at afresh.
  const auto gone = [&](const std::string& name) { return !std::binary_search(names.begin(), names.end(), name); };
  std::erase_if(leftAlone_, gone);
  std::erase_if(unsettled_, [&](const auto& entry) { return gone(entry.first); });
}

void MessagingKit::TakeEntry(const std::string& name) {
  const std::string quoted = QuotedInput(name);
  struct stat entry {};
  if (::fstatat(inboxFd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return;
  // Folders, the refused one among them, are not messages and not ours to move.
  if (S_ISDIR(entry.st_mode)) return;
  const auto leaveLink = [&] {
    leftAlone_.insert(name);
    Log::Warning("(MessagingKit) refused inbox entry " + quoted + ": a link, left in place and not followed");
  };
  if (S_ISLNK(entry.st_mode)) return leaveLink();
  if (!S_ISREG(entry.st_mode)) return MoveToRefused(name, "not a regular file");

  const int fd = ::openat(inboxFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Swapped for a link since it was looked at.
    if (errno == ELOOP) return leaveLink();
    return MoveToRefused(name, "it cannot be read");
  }
  const auto sighting = [](const struct stat& status) {
    return Sighting{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                    static_cast<std::int64_t>(status.st_size),
                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                    static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
  };
  struct stat opened {};
  struct stat afterRead {};
  const char* refusal = "it cannot be read";
  bool unparsed = false;  // no message, but possibly one still being written
  std::optional<PushMessage> message;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    if (opened.st_size > static_cast<off_t>(kMaxMessageBytes)) {
      refusal = "larger than 64 KiB";
    } else if (const std::optional<std::string> text = ReadLimited(fd, kMaxMessageBytes); !text) {
      refusal = "it cannot be read";
    } else if (text->size() > kMaxMessageBytes) {
      refusal = "larger than 64 KiB";
    } else if (message = ParseMessage(*text); !message) {
      refusal = "not a message object";
      unparsed = ::fstat(fd, &afterRead) == 0;
    } else {
      refusal = nullptr;
    }
  }
  ::close(fd);
  // Only the file that was read is removed or moved: whatever took its name since is left
  // for the next look.
  struct stat now {};
  if (::fstatat(inboxFd_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, opened)) return;
  if (unparsed && !Settled(name, sighting(opened), sighting(afterRead))) return;
  unsettled_.erase(name);
  if (refusal != nullptr) return MoveToRefused(name, refusal);
  ::unlinkat(inboxFd_, name.c_str(), 0);
  std::lock_guard lock(mutex_);
  received_.push_back(std::move(*message));
  if (received_.size() > kMaxWaitingMessages) received_.pop_front();
}

bool MessagingKit::Settled(const std::string& name, const Sighting& before, const Sighting& after) {
  const double nowSec = clockSec_.load(std::memory_order_relaxed);
  const auto last = unsettled_.find(name);
  // New, or changed during this read or since the last one: the sender may still be at it.
  if (last == unsettled_.end() || before != after || last->second.seen != after) {
    unsettled_.insert_or_assign(name, Unsettled{after, nowSec});
    return false;
  }
  return nowSec - last->second.sinceSec >= kSettleSec;
}

void MessagingKit::MoveToRefused(const std::string& name, const char* reason) {
  const std::string line = "(MessagingKit) refused inbox file " + QuotedInput(name) + ": " + reason;
  ::mkdirat(inboxFd_, kRefusedFolder, 0777);
  const int refused = ::openat(inboxFd_, kRefusedFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (refused < 0) {
    leftAlone_.insert(name);
    Log::Warning(line + "; left in place, as " + kInboxFolder + "/" + kRefusedFolder + " is not a folder");
    return;
  }
  // Earlier refusals of the same name are kept: the new one gets a number.
  std::string target = name;
  struct stat taken {};
  for (int n = 2; ::fstatat(refused, target.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0; ++n) {
    target = name + "." + std::to_string(n);
  }
  if (::renameat(inboxFd_, name.c_str(), refused, target.c_str()) == 0) {
    Log::Warning(line + "; moved to " + kInboxFolder + "/" + kRefusedFolder + "/" + QuotedInput(target));
  } else {
    const std::string why = std::strerror(errno);
    leftAlone_.insert(name);
    Log::Warning(line + "; left in place: " + why);
  }
  ::close(refused);
}

// [SECTION] Frame

void MessagingKit::Update() {
  clockSec_.store(Time::RealtimeSinceStartup(), std::memory_order_relaxed);
  // The token goes to the first handlers once, as the SDK reports it after registering.
  if (!tokenDelivered_ && TokenReceived().Count() > 0) {
    tokenDelivered_ = true;
    TokenReceived().Raise(RegistrationToken());
  }
  if (InboxHeld() || MessageReceived().Count() == 0) return;
  std::deque<PushMessage> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(received_);
  }
  for (const PushMessage& message : ready) MessageReceived().Raise(message);
}

void MessagingKit::OnDestroy() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  scanned_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (inboxFd_ >= 0) ::close(std::exchange(inboxFd_, -1));
}

}  // namespace deepdrill::platform
