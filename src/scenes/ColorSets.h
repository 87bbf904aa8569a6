#pragma once
// The stage colour sets: the shaft's earth, its three layers of stones, the dust and hole
// of the drill, and the blocks' colour ramp with the colour of their numbers.

#include <vector>

#include "level/ColorStorage.h"

namespace deepdrill {

/// Every colour set a stage can be painted with, in index order; set 4 is the home set
/// the first stage of each app run uses. Each ramp has six steps (numbers 1..50).
std::vector<ColorStorage> StageColorSets();

}  // namespace deepdrill
