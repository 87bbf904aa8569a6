#pragma once
// The back key (Escape on the desktop) closes whatever is on top: a stack of handlers,
// each a component and the name of one of its operations. Whoever opens something
// closable pushes a handler and pops it on closing; a press runs the top one. With an
// empty stack in the game scene the key asks whether to quit. A rewarded video that is
// playing owns the key. The manager lives on a persistent object and empties its stack on
// every scene load.

#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "ui/BackBtnItem.h"

namespace deepdrill {

class Popup_Message;

class BackButtonManager : public platform::Component {
 public:
  /// Real time `time` holds before any press or push: far enough back that the first
  /// press is never held off.
  static constexpr double kNeverSec = -1.0e9;

  /// The manager, or nullptr when none exists.
  static BackButtonManager* Instance();

  std::map<int, BackBtnItem> DIC_BACKBTN;  // keys 0..n-1 in push order; the top is n-1
  BackBtnItem CurItem;                     // the entry the last press looked up
  float delay = 0.6f;                      // seconds between accepted presses, and after a push
  // Real time of the last accepted press or push: the rest between presses is the
  // player's, and holds the same while game time stands still.
  double time = kNeverSec;
  bool IsQuitMessage = false;              // the exit popup is open
  bool IsBlockButton = false;              // the key is ignored while set
  platform::Ref<Popup_Message> ExitPopup;  // the exit popup while it is open

  // Keeps the first manager across scene loads; a later one destroys its own object.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Reads the key while game time runs.
  void FixedUpdate() override;
  // Reads the key in frames without game time (a paused run), which run no fixed step.
  void Update() override;

  void BlockBackButton(bool state);
  // Pushes a handler; the key then rests for `delay`.
  void Add(platform::Component* script, std::string back_method);
  // Pops count handlers from the top; an empty stack stays empty.
  void Remove(int count);
  // Empties the stack, forgets the exit popup state and unblocks the key.
  void Clear();

 private:
  void PollBackKey();
  void OnBackPressed();
  void Dispatch();
  void ExitCallback(bool ok);

  static inline platform::Ref<BackButtonManager> _instance;
  int sceneLoadedListener_ = 0;
  bool duplicate_ = false;
};

}  // namespace deepdrill
