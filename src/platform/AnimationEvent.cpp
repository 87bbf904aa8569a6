#include "platform/AnimationEvent.h"

#include <algorithm>
#include <cmath>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// A tiny loop under a long frame would otherwise walk millions of passes.
constexpr long long kMaxPassesPerStep = 64;

// Events whose (clamped) time lies in (lowSec, highSec], sorted by time, kept stable.
void CollectWindow(std::span<const AnimationEvent> events, double lengthSec, double lowSec, double highSec,
                   std::vector<const AnimationEvent*>& out) {
  const std::size_t first = out.size();
  for (const AnimationEvent& e : events) {
    const double t = std::clamp(static_cast<double>(e.timeSec), 0.0, lengthSec);
    if (t > lowSec && t <= highSec) out.push_back(&e);
  }
  const auto at = [lengthSec](const AnimationEvent* e) {
    return std::clamp(static_cast<double>(e->timeSec), 0.0, lengthSec);
  };
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [&at](const AnimationEvent* x, const AnimationEvent* y) { return at(x) < at(y); });
}

}  // namespace

void CollectCrossedEvents(std::span<const AnimationEvent> events, double lengthSec, bool loop, double fromSec,
                          double toSec, std::vector<const AnimationEvent*>& out) {
  if (events.empty()) return;
  const bool entering = fromSec < 0.0;
  const double length = std::max(lengthSec, 0.0);
  const double low = entering ? -1.0 : fromSec + kDurationSlackSec;
  const double high = toSec + kDurationSlackSec;
  if (high <= low) return;
  if (!loop || length <= 0.0) {
    CollectWindow(events, length, low, high, out);
    return;
  }
  long long firstPass = entering ? 0 : static_cast<long long>(std::floor(low / length));
  const long long lastPass = static_cast<long long>(std::floor(high / length));
  bool skipped = false;
  if (lastPass - firstPass > kMaxPassesPerStep) {
    firstPass = lastPass - kMaxPassesPerStep;
    skipped = true;
  }
  for (long long pass = firstPass; pass <= lastPass; ++pass) {
    const double start = static_cast<double>(pass) * length;
    // A pass entered by wrapping meets its time-0 events; the one in progress does not.
    const double passLow = (pass == firstPass && !skipped) ? low - start : -1.0;
    const double passHigh = pass == lastPass ? high - start : length;
    CollectWindow(events, length, passLow, passHigh, out);
  }
}

int SendAnimationEvent(GameObject& target, std::string_view operation) {
  // Receivers are gathered first: an operation may add or destroy components.
  std::vector<Ref<Component>> receivers;
  for (const auto& component : target.Components()) {
    if (!component->IsAlive()) continue;
    for (const NamedOperation& op : component->Operations()) {
      if (op.name == operation) {
        receivers.emplace_back(component.get());
        break;
      }
    }
  }
  for (const Ref<Component>& receiver : receivers) {
    // A hidden object hears no more, as it gets no other callbacks.
    if (!target.IsAlive() || !target.ActiveInHierarchy()) break;
    Component* component = receiver.Get();
    if (component == nullptr) continue;
    for (const NamedOperation& op : component->Operations()) {
      if (op.name == operation) {
        op.invoke(*component);
        break;
      }
    }
  }
  return static_cast<int>(receivers.size());
}

}  // namespace deepdrill::platform
