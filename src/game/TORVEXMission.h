#pragma once
// One unlocked mission in the player's record. Entries are only appended, in unlock order,
// so the k-th entry carries Number k.

namespace deepdrill {

struct TORVEXMission {
  int Number = 0;        // 1-based, matches the mission table
  bool IsClear = false;  // true once the mission has been won; never goes back

  void Clear() { IsClear = true; }

  bool operator==(const TORVEXMission&) const = default;
};

}  // namespace deepdrill
