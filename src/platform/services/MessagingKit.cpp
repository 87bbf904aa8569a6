/*
 * Turns JSON files dropped into an inbox folder into push messages for the MessageReceived
 * handlers. A watcher thread begun by Start scans the folder, deletes the files it takes or
 * refuses, and queues parsed messages in received_; Update empties that queue and raises the
 * events, so handlers run on Update's thread. mutex_ guards received_, stop_ and scanRequested_,
 * while wake_ cuts the pause between scans short.
 */
#include "platform/services/MessagingKit.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/services/KitAgent.h"

namespace deepdrill::platform {

namespace {

namespace fs = std::filesystem;

// Reads at most limit + 1 bytes, so a file that grows after its size was checked is still
// caught as too large.
std::optional<std::string> ReadLimited(const fs::path& path, std::uintmax_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(limit) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so gcount gives the true length and the
  // zero padding is cut off.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

KitEvent<const PushMessage&>& MessagingKit::MessageReceived() {
  static KitEvent<const PushMessage&> event;
  return event;
}

KitEvent<const std::string&>& MessagingKit::TokenReceived() {
  static KitEvent<const std::string&> event;
  return event;
}

MessagingKit* MessagingKit::Agent(bool create) { return KitAgent(agent_, "MessagingKit", create); }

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
  // Set before the thread starts, because the watcher reads inbox_ without the lock. With an empty
  // dataFolder the kit still counts as started and reports its token, but nothing is watched.
  agent->inbox_ = dataFolder / kInboxFolder;
  std::error_code ec;
  fs::create_directories(agent->inbox_, ec);
  if (ec) {
    Log::Warning("(MessagingKit) the inbox folder cannot be made: " + ec.message());
    return;
  }
  agent->watcher_ = std::thread([agent] { agent->Watch(); });
}

bool MessagingKit::IsStarted() { return Agent(false) != nullptr; }

void MessagingKit::ScanNow() {
  MessagingKit* agent = Agent(false);
  if (agent == nullptr) return;
  {
    std::lock_guard lock(agent->mutex_);
    agent->scanRequested_ = true;
  }
  agent->wake_.notify_one();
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

void MessagingKit::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Cleared before the scan, so a ScanNow arriving during it sets the flag again and the wait
    // below returns at once. The lock is released meanwhile because ScanInbox takes mutex_ itself.
    scanRequested_ = false;
    lock.unlock();
    ScanInbox();
    lock.lock();
    wake_.wait_for(lock, std::chrono::duration<double>(kScanIntervalSec), [this] { return stop_ || scanRequested_; });
  }
}

void MessagingKit::ScanInbox() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(inbox_, ec), end; !ec && it != end; it.increment(ec)) {
    files.push_back(it->path());
  }
  // Messages in the order they were named, so a sender can number them.
  std::sort(files.begin(), files.end());
  // The paths were collected first because this loop deletes files. Their order is textual, so
  // 10.json comes before 2.json unless senders pad the numbers.
  for (const fs::path& path : files) {
    const std::string fileName = path.filename().string();
    // A file still being written carries a leading dot until it is renamed into place.
    if (fileName.empty() || fileName.front() == '.') continue;
    // The status is that of the entry itself, so a symbolic link is refused and only the link is
    // removed, not its target. Directories are skipped and stay.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
      if (!ec && !fs::is_directory(status)) {
        Log::Warning("(MessagingKit) refused inbox entry " + fileName + ": not a regular file");
        fs::remove(path, ec);
      }
      continue;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    std::optional<PushMessage> message;
    const char* refusal = nullptr;
    if (ec) {
      refusal = "it cannot be read";
    } else if (size > kMaxMessageBytes) {
      refusal = "larger than 64 KiB";
    } else if (const std::optional<std::string> text = ReadLimited(path, kMaxMessageBytes); !text) {
      refusal = "it cannot be read";
    } else if (text->size() > kMaxMessageBytes) {
      refusal = "larger than 64 KiB";
    } else if (message = ParseMessage(*text); !message) {
      refusal = "not a message object";
    }
    fs::remove(path, ec);
    if (refusal != nullptr) {
      Log::Warning("(MessagingKit) refused inbox file " + fileName + ": " + refusal);
      continue;
    }
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(*message));
    // Over the limit the oldest message is dropped, which bounds the queue while no handler is
    // there to empty it.
    if (received_.size() > kMaxWaitingMessages) received_.pop_front();
  }
}

void MessagingKit::Update() {
  // The token goes to the first handlers once, as the SDK reports it after registering.
  if (!tokenDelivered_ && TokenReceived().Count() > 0) {
    tokenDelivered_ = true;
    TokenReceived().Raise(RegistrationToken());
  }
  // Without a handler the messages stay queued for a later Update.
  if (MessageReceived().Count() == 0) return;
  std::deque<PushMessage> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out lets handlers run without mutex_ held, so one may call ScanNow, which
    // locks it.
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
  // The join keeps the object alive until the watcher has finished any scan under way; mutex_ must
  // be free by then, as the watcher needs it to see stop_. No thread exists if Start had no usable
  // folder.
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace deepdrill::platform
