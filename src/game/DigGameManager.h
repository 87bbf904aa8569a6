#pragma once
// The game controller of the game scene. It owns the live player record for the scene's
// lifetime: loads it when the scene starts, saves it, and runs the economy operations that
// change coins, revive items, skins and missions.

#include "game/GameData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

class DigGameManager : public platform::Component {
 public:
  /// The controller of the loaded scene, or nullptr when none exists.
  static DigGameManager* Instance();

  GameData data;

  // Scene start-up: the record is read before anything shows it.
  void Start() override;

  // Record ----------------------------------------------------------------------------

  // Replaces data with the stored record (a fresh one when none can be read), then runs
  // the daily mission unlock.
  void DataLoad();
  // Writes the whole record under its key, replacing the stored one. reportScore is the
  // request to send the best score to the online ranking, which this build does not have.
  void DataSave(bool reportScore);

  // Economy ---------------------------------------------------------------------------

  void AddReviveItem(int count);  // count may be negative; saves
  bool IsExistSkin(int index) const;
  bool IsEquipSkin(int index) const;
  int SelectedSkinIndex() const;  // first equipped skin in list order, -1 when none
  int BestCheapSkinPrice() const;  // cheapest priced skin not owned; kNoSkinPrice when none
  // Adds the skin for its price, equipping it (and saving) when asked. An owned skin, or
  // one the coins do not pay for, is left alone.
  void BuySkin(int index, bool autoEquip);
  // Makes index the one equipped skin and saves.
  void EquipSkin(int index);

  // Missions --------------------------------------------------------------------------

  // Unlocks the next mission once the corrected date has moved past the date of the last
  // unlock (at most one per call; days away do not add up), and saves.
  void CheckNewMission();
  bool IsGetNewMission() const;  // CheckNewMission would unlock now, and one is unlocked already
  bool IsExistMission(int number) const;
  bool IsClearedMission(int number) const;
  int NextOpenMission() const;  // highest unlocked number + 1; 1 when none
  int NotClearMissionCount() const;

  static constexpr int kNoSkinPrice = 100000;

 private:
  bool IsNewMissionDue(platform::DateTime now) const;

  static inline platform::Ref<DigGameManager> _instance;
};

}  // namespace deepdrill
