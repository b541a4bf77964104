#pragma once
// MOX_BaseManager — one base of the map: a row of brainrot slots (MOX_BasePutBrainrot) owned by the
// player or by a bot.
//
// The player's base is persistent: the slot states ("DataBasePutUnlock"), the brainrot id per slot
// ("DataIdBrainrotHave") and the record per slot ("DataBrainrotHave") are stored and restored by
// SetPlayerData. A bot's base is filled at random at start (SpawnRandomBrainrotInBotBase) and never
// stored.
//
// Invariant of the player's base: totalProfitPerSecond equals the sum of ProductivityCur over the
// records standing on its slots; every change of a slot's record goes through AddBrainrotHave /
// RemoveBrainrotHave, which keep the total and the HUD's per-hour text up to date.
//
// Restoring is a routine: SetPlayerData only loads the states and sets isGetDataBasePut; the slots
// are opened and the brainrots put back at the routine's first resumption, after which
// isCompleteSpawnBrainrotInBase is set (other systems wait for it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_DataRebirth.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Object.h"

class MOX_BasePutBrainrot;
class MOX_Brainrot;
namespace Engine::UI {
class WorldText;
}

class MOX_BaseManager : public Engine::Component {
 public:
  using BrainrotPtr = std::shared_ptr<MOX_BrainrotData>;

  // ---- fields, in declaration order; "scene" = set by the scene builder ------------------------
  int32_t idBase = 0;                                           // index in the map's base list
  bool isBot = false;                                           // the base belongs to a bot
  std::vector<MOX_BasePutBrainrot*> listBasePutBrainrotUnlock;  // the unlocked slots (run time)
  /// scene: every slot in slot-index order; an entry becomes nullptr once its slot is unlocked.
  std::vector<MOX_BasePutBrainrot*> listBasePutBrainrotLock;
  Engine::Transform* posTeleToBase = nullptr;                   // scene: where a teleported player lands
  glm::vec3 baseRotatePlayer{0.f, -90.f, 0.f};                  // player's Euler angles on arrival
  int32_t countBrainrotHave = 0;                                // brainrots restored at start
  std::vector<int32_t> listIdBrainrotHave;                      // id per slot index, -1 = empty
  std::vector<BrainrotPtr> listDataBrainrotHave;                // record per slot index (parallel)
  std::vector<int32_t> listBasePutUnlocked;                     // state per slot: 1 unlocked, 2 locked
  int64_t totalProfitPerSecond = 0;                             // player's base: sum of yields
  Engine::UI::WorldText* factoryNameText = nullptr;             // scene: owner's name over the base
  Engine::GameObject* iconBase = nullptr;                       // scene: the base's marker (may be none)
  std::vector<Engine::GameObject*> objectsTurnOffIsBot;         // scene: shown only on the player's base
  std::vector<Engine::GameObject*> objectTurnOnIsBot;           // scene: shown only on bots' bases
  bool isGetDataBasePut = false;                                // slot states loaded
  float multiProfit = 1.f;                                      // yield multiplier (MultiProfit)
  float ratioProfitOffline = 0.2f;                              // share earned while closed
  bool isCompleteSpawnBrainrotInBase = false;                   // stored brainrots restored

  // ---- owner -------------------------------------------------------------------------------------
  /// Makes this base the player's and restores it (slot states, brainrots, rebirth multiplier).
  void SetPlayerData();
  /// Owner and look: every slot learns whether it is in a bot's base; name, marker, decorations.
  void SetUpData(const std::string& name, bool isBot);
  /// Writes the owner's name, red for a bot, green for the player.
  void ChangeOwnName(const std::string& name, bool isBot);
  /// Opens slots 0..9 and puts 5 to 10 random records of `data` on the first slots.
  void SpawnRandomBrainrotInBotBase(const MOX_ListDataBrainrot& data);
  void InitBase(int32_t id) { idBase = id; }

  // ---- stored slot lists ----------------------------------------------------------------------------
  /// Records `data` on slot `indexSet` (growing the lists with empties), updates the total, stores.
  void AddBrainrotHave(const BrainrotPtr& data, int32_t indexSet);
  /// Empties slot `idxRemove` (subtracting `data`'s yield) and stores; nothing on a bot's base.
  void RemoveBrainrotHave(const BrainrotPtr& data, int32_t idxRemove);
  /// totalProfitPerSecond += value; refreshes the HUD's per-hour text.
  void SetTotalProfit(int64_t value);

  // ---- yield -----------------------------------------------------------------------------------------
  /// MultiProfit = multi of the rebirth stage.
  void SetDataRebirth(const MOX_DataRebirth& data);
  float MultiProfit() const { return multiProfit; }
  /// Stores the multiplier and hands it to the coin zone of every unlocked slot.
  void MultiProfit(float value);
  /// Sum of the pending coins of the unlocked slots.
  int64_t GetTotalAllProfit() const;
  /// Collects every unlocked slot's coin zone.
  void GetAllProfit();

  // ---- slots -----------------------------------------------------------------------------------------
  /// Unlocks the next `numUnlock` locked slots in index order (0 or less: all of them).
  void UnlockBasePutFromOnlineRW(int32_t numUnlock);
  /// True when some slot's record has this id and a non-empty name.
  bool CheckHaveBrainrotId(int32_t idx) const;
  /// The first unlocked slot, or nullptr.
  MOX_BasePutBrainrot* GetABasePut() const;
  /// The units standing on the unlocked slots.
  std::vector<MOX_Brainrot*> GetAllBrainrotHave() const;
  /// True when no slot is still locked.
  bool CheckBaseUnlockFull() const;
  const std::vector<MOX_BasePutBrainrot*>& ListBasePutBrainrotUnlock() const { return listBasePutBrainrotUnlock; }

  // ---- used by the slots ---------------------------------------------------------------------------
  /// A slot of this base was unlocked: state 1 stored, the slot joins the unlocked list, leaves the
  /// full list and gets the base's multiplier.
  void MarkUnlocked(MOX_BasePutBrainrot* slot, int32_t index);
  /// The analytics line of a slot unlocked by advertisement.
  void LogUnlockByAd(int32_t index);

 protected:
  void Start() override;

 private:
  Engine::Routine IEWaitSetDefaultData();
  void RestoreBrainrots();
  // Yield added to the total for each slot index, so re-recording an upgraded shared record moves
  // the total by the difference.
  std::vector<int64_t> contribution_;
};
