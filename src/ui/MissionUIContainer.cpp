/*
 * Hands each tile of a row its own index and colour, plus the two text colours the row shares.
 */
#include "ui/MissionUIContainer.h"

namespace deepdrill {

void MissionUIContainer::Initialize(int index1, int index2, int index3, platform::Color c1, platform::Color c2,
                                    platform::Color c3, platform::Color textColor1, platform::Color textColor2) {
  // An unset tile is skipped without shifting the others' indexes.
  if (item1) item1->Initialize(index1, c1, textColor1, textColor2);
  if (item2) item2->Initialize(index2, c2, textColor1, textColor2);
  if (item3) item3->Initialize(index3, c3, textColor1, textColor2);
}

}  // namespace deepdrill
