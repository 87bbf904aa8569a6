#pragma once
// MessagingKit: the push-messaging half of the analytics and messaging SDK. The device has
// a registration token, handed to token listeners and never written to the log. Push
// messages arrive as JSON files dropped into inbox/ in the data folder:
//   {"opened": true, "data": {"url": "https://..."}}
// ("opened": the user opened it from a notification; "data": string values). The kit
// reads the folder on its own thread and raises each message on the main thread; a message
// read is removed. A file that is not such an object, or is larger than kMaxMessageBytes,
// is refused with one log line and moved into inbox/refused/ for a later look.
//
// A sender may write its file in place rather than under a dot name renamed into place, so
// a file that does not read as a message (an empty one too) may be one still being
// written: it is left where it is and read again at the next look, and refused only once
// it has stayed the same file, unchanged in size and times, for kSettleSec of the kit's
// clock. A message caught half-written is delivered whole once its sender is done.
//
// Anyone who can drop a file may drop a link, so the inbox is only ever a real folder of
// the data folder: when inbox is a link nothing is read, and a link inside it is refused
// with one log line and left in place, never followed and never removed.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/services/KitEvent.h"

namespace deepdrill::platform {

/// One push message as the SDK hands it over.
struct PushMessage {
  /// The user opened the app from the message's notification.
  bool notificationOpened = false;
  /// The message's data entries in the order they were sent.
  std::vector<std::pair<std::string, std::string>> data;
};

/// Static front of the messaging SDK; its state lasts one application run (one engine).
class MessagingKit final : public Component {
 public:
  /// Largest inbox file accepted.
  static constexpr std::uintmax_t kMaxMessageBytes = 64 * 1024;
  /// Name of the inbox folder inside the data folder.
  static constexpr const char* kInboxFolder = "inbox";
  /// Name of the folder inside the inbox that refused files are moved into.
  static constexpr const char* kRefusedFolder = "refused";
  /// Messages kept for delivery while no handler listens; older ones are dropped.
  static constexpr std::size_t kMaxWaitingMessages = 32;
  /// Real time between two looks at the inbox when nobody asks for one.
  static constexpr double kScanIntervalSec = 1.0;
  /// Time on the kit's clock a file that is no message must stay unchanged before it is
  /// refused: two looks at the interval at least, so that a sender's pause is not taken
  /// for its end.
  static constexpr double kSettleSec = 2.0;

  /// Raised on the main thread with each message read.
  static KitEvent<const PushMessage&>& MessageReceived();
  /// Raised on the main thread with the registration token once a handler listens.
  static KitEvent<const std::string&>& TokenReceived();

  /// Starts the SDK for this run: watches dataFolder/inbox (made when missing) on the
  /// kit's thread. An empty folder, or an inbox that is a link or no folder, watches
  /// nothing (the latter with one log line). Again while started: nothing.
  static void Start(const std::filesystem::path& dataFolder);
  // The component's own per-object Start stays callable beside the kit's.
  using Component::Start;
  /// True once started in this run.
  static bool IsStarted();
  /// Makes the kit's thread look at the inbox now rather than at its next interval.
  static void ScanNow();
  /// As ScanNow, and returns once that look is over (at once when nothing is watched).
  static void ScanNowAndWait();
  /// While held, the inbox is left as it is and nothing read is raised; on release the
  /// inbox is read at once. A launch screen holds it, so that a message that was waiting
  /// when the app started is not shown in a scene about to be replaced, but once the app
  /// can show it, as if it had been dropped in then. Lasts until released, or until the
  /// engine ends: each engine starts with the inbox free.
  static void HoldInbox(bool held);
  /// The device's registration token (made once per process, from the system's random source).
  static std::string RegistrationToken();
  /// Checks one inbox file's text: the message, or none when it is not a message object.
  static std::optional<PushMessage> ParseMessage(std::string_view text);

  /// Hands what the kit's thread read to the handlers, and the token to its first handlers;
  /// sets the kit's clock to the engine's real time.
  void Update() override;
  /// Stops and joins the kit's thread.
  void OnDestroy() override;

 private:
  // What one look saw of an inbox file: the same file, unchanged, is seen the same.
  struct Sighting {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Sighting&) const = default;
  };
  // A file that did not read as a message, as last seen, and the kit's time it was first seen so.
  struct Unsettled {
    Sighting seen;
    double sinceSec = 0.0;
  };

  static MessagingKit* Agent(bool create);
  void Watch();
  void ScanInbox();
  // Takes the one inbox entry name: delivers it, refuses it or leaves it alone.
  void TakeEntry(const std::string& name);
  // Moves a refused entry into the refused folder under a name not yet taken there.
  void MoveToRefused(const std::string& name, const char* reason);
  // For a file that did not read as a message, as seen when its read began (before) and
  // ended (after): true once it has stood unchanged for kSettleSec of the kit's clock;
  // otherwise it is remembered as seen now.
  bool Settled(const std::string& name, const Sighting& before, const Sighting& after);


  int inboxFd_ = -1;  // the inbox folder as opened at start, so a later swap cannot redirect us
  std::set<std::string> leftAlone_;  // entries reported once and left in place (kit's thread only)
  std::map<std::string, Unsettled> unsettled_;  // files that may still be written (kit's thread only)
  std::atomic<double> clockSec_ = 0.0;  // the engine's real time at the kit's last frame
  std::thread watcher_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable scanned_;
  bool stop_ = false;
  std::uint64_t scansAsked_ = 0;  // looks asked for so far
  std::uint64_t scansDone_ = 0;   // of those, the ones a finished look began after
  std::deque<PushMessage> received_;
  bool tokenDelivered_ = false;
};

}  // namespace deepdrill::platform
