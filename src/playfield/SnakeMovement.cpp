/*
 * Keeps positions in a fixed ring, with the write slot derived from a running count. Set must size
 * the ring before SaveVector can store anything.
 */
#include "playfield/SnakeMovement.h"

namespace deepdrill {

void SnakeMovement::Set(int arrayLength) {
  historyVectors.assign(arrayLength > 0 ? static_cast<std::size_t>(arrayLength) : 0u, platform::Vector3{});
  frameCounter = 0;
}

void SnakeMovement::SaveVector(platform::Vector3 curPos) {
  // Counting comes first, so a ring of 5 fills slots 1, 2, 3, 4 and then 0.
  ++frameCounter;
  if (historyVectors.empty()) return;
  historyVectors[static_cast<std::size_t>(GetMyFrameCount())] = curPos;
}

int SnakeMovement::GetMyFrameCount() const {
  if (historyVectors.empty()) return 0;
  return frameCounter % static_cast<int>(historyVectors.size());
}

platform::Vector3 SnakeMovement::getHistoryVector(int level) const {
  if (level < 0 || level >= static_cast<int>(historyVectors.size())) return {};
  return historyVectors[static_cast<std::size_t>(level)];
}

bool SnakeMovement::ValidNextTailMove() const { return frameCounter >= static_cast<int>(historyVectors.size()); }

}  // namespace deepdrill
