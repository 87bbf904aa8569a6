#pragma once
// One colour set of a stage: the background, the three decoration layers, the drill's
// dust and hole, and the blocks' colour ramp and number colour. A plain value record that
// scene authoring fills in.

#include <vector>

#include "platform/Math.h"

namespace deepdrill {

struct ColorStorage {
  platform::Color mapColor = platform::Color::White();  // background sprites; goal line cover
  platform::Color objectColor_Layer1 = platform::Color::White();
  platform::Color objectColor_Layer2 = platform::Color::White();
  platform::Color objectColor_Layer3 = platform::Color::White();
  platform::Color digHoleColor = platform::Color::White();
  std::vector<platform::Color> blockColors;  // ramp: one step per ten points of a block
  platform::Color blockFontColor = platform::Color::Black();
};

}  // namespace deepdrill
