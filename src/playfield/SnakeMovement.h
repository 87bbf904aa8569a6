#pragma once
// SnakeMovement: the ring of one tail member's last positions, read by its follower a fixed
// number of frames late.

#include <vector>

#include "platform/Math.h"

namespace deepdrill {

class SnakeMovement {
 public:
  std::vector<platform::Vector3> historyVectors;  // ring, initially all zero
  int frameCounter = 0;                           // positions recorded so far

  // Makes a ring of arrayLength zero vectors and restarts the count.
  void Set(int arrayLength);
  // Counts one more position and stores curPos at slot frameCounter mod length.
  void SaveVector(platform::Vector3 curPos);
  // frameCounter mod length (0 for an empty ring).
  int GetMyFrameCount() const;
  // Slot level of the ring; the zero vector for a slot outside it.
  platform::Vector3 getHistoryVector(int level) const;
  // True once the ring has been filled once.
  bool ValidNextTailMove() const;
};

}  // namespace deepdrill
