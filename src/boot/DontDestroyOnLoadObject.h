#pragma once
// Marks an object that lives for the whole application run: the first copy stays, and the
// copies later loads of its scene bring remove themselves.

#include "platform/Component.h"

namespace deepdrill {

class DontDestroyOnLoadObject : public platform::Component {
 public:
  /// With another marked object already there, destroys its own object (gone at the end of
  /// the frame); in every case keeps its object across scene loads.
  void Awake() override;
};

}  // namespace deepdrill
