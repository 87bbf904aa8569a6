#pragma once
// One owned skin in the player's record, in the order obtained.

namespace deepdrill {

enum class TORVEXSkinState : int { NotEquip = 0, Equip = 1 };

struct TORVEXSkin {
  int index = 0;  // 0..15 of the skin table
  TORVEXSkinState state = TORVEXSkinState::NotEquip;

  bool operator==(const TORVEXSkin&) const = default;
};

}  // namespace deepdrill
