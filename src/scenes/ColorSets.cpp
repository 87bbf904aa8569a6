#include "scenes/ColorSets.h"

namespace deepdrill {
namespace {

using platform::Color;

constexpr Color Hex(unsigned rgb) { return Color::FromHex(rgb); }

// The earth is kept darker and greyer than any block, so the blocks stand out; the layers
// step from the farthest, darkest stones to the nearest, lightest pebbles. Ramps climb from
// cool to hot (or, for the pastel set, through the candy colours) and stay dark enough for
// white numbers, except the pastel ramp, which carries dark numbers.
ColorStorage Set(unsigned map, unsigned layer1, unsigned layer2, unsigned layer3, unsigned hole,
                 std::vector<unsigned> ramp, unsigned font) {
  ColorStorage set;
  set.mapColor = Hex(map);
  set.objectColor_Layer1 = Hex(layer1);
  set.objectColor_Layer2 = Hex(layer2);
  set.objectColor_Layer3 = Hex(layer3);
  set.digHoleColor = Hex(hole);
  for (unsigned rgb : ramp) set.blockColors.push_back(Hex(rgb));
  set.blockFontColor = Hex(font);
  return set;
}

}  // namespace

std::vector<ColorStorage> StageColorSets() {
  constexpr unsigned kWhite = 0xFFFFFF;
  return {
      // 0 Slate: blue-grey rock.
      Set(0x3B4358, 0x323A4E, 0x465068, 0x56617C, 0x232838,
          {0x3A9A48, 0x2C8796, 0x3C6CCF, 0x7850D2, 0xC23C97, 0xD83A45}, kWhite),
      // 1 Sandstone: warm ochre.
      Set(0x7D5E3C, 0x6E5134, 0x8C6C48, 0x9E7D57, 0x48341F,
          {0x2F8F83, 0x3274B8, 0x5656C2, 0x9A45B3, 0xC93F6E, 0xC22A3A}, kWhite),
      // 2 Moss: deep green cave.
      Set(0x33503D, 0x2A4433, 0x3E604B, 0x4B7058, 0x1D3024,
          {0xB8730F, 0xD8452E, 0xC23857, 0x9440B0, 0x5A4CCB, 0x2C64BD}, kWhite),
      // 3 Ruby: wine-dark clay.
      Set(0x4A2E3A, 0x3E2630, 0x583846, 0x6A4656, 0x2A1820,
          {0x2A9580, 0x2E80C2, 0x5A5AD2, 0x974CCC, 0xCB4595, 0xDC4B3E}, kWhite),
      // 4 Home: brown earth, green to crimson blocks.
      Set(0x6A4A3B, 0x5B3F32, 0x7C5746, 0x8E6754, 0x3C291F,
          {0x2E9B6F, 0x2A88B8, 0x6353C6, 0xB93F88, 0xD14536, 0xB0203A}, kWhite),
      // 5 Candy: plum earth and pastel blocks with dark numbers.
      Set(0x4B3B5C, 0x3F3150, 0x5A4870, 0x6A5782, 0x2C2138,
          {0xBFF0D4, 0xBDE3FF, 0xE0C4FF, 0xFFCCE4, 0xFFE1A8, 0xFFB9A0}, 0x35283F),
  };
}

}  // namespace deepdrill
