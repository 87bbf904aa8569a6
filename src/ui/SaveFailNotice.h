#pragma once
// Tells the player that their progress could not be saved, for as long as the store holds
// writes it could not make, and gives the store another go once a second until they are
// in. It never takes a press: the game plays on under it.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill {

class SaveFailNotice : public platform::Component {
 public:
  /// Seconds of real time between two retries while something is unsaved; real time, so a
  /// paused game keeps trying.
  static constexpr double kRetryEverySec = 1.0;

  platform::Ref<platform::GameObject> Tf_Notice;  // shown while something is unsaved

  void Update() override;

 private:
  double nextRetrySec_ = 0.0;  // real time of the next retry; 0 before the first failure is seen
};

}  // namespace deepdrill
