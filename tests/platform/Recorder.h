#pragma once
// Test-only component that writes each callback it receives to a shared log, with
// optional actions run inside chosen callbacks.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace deepdrill::test {

/// The callbacks seen, as "label.Callback", in order.
struct CallLog {
  std::vector<std::string> lines;

  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  /// Index of the first occurrence, or -1.
  int IndexOf(const std::string& line) const {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  std::string Joined() const {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
};

/// Logs every callback; the on* actions run after the log line.
class Recorder : public platform::Component {
 public:
  Recorder(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}

  std::function<void()> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;
  bool logFrames = true;  // Update/FixedUpdate/LateUpdate lines

  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", {}); }
  void Start() override { Note("Start", onStart); }
  void Update() override { NoteFrame("Update", onUpdate); }
  void FixedUpdate() override { NoteFrame("FixedUpdate", onFixedUpdate); }
  void LateUpdate() override { NoteFrame("LateUpdate", onLateUpdate); }
  void OnDisable() override { Note("OnDisable", {}); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", {}); }

  const std::string& Label() const { return label_; }

 private:
  void Note(const char* what, const std::function<void()>& action) {
    log_.lines.push_back(label_ + "." + what);
    if (action) action();
  }
  void NoteFrame(const char* what, const std::function<void()>& action) {
    if (logFrames) log_.lines.push_back(label_ + "." + what);
    if (action) action();
  }

  CallLog& log_;
  std::string label_;
};

}  // namespace deepdrill::test
