#pragma once
// MOX_BasePutBrainrot — one slot of a base: holds at most one brainrot unit, owns the slot's coin
// zone, and is a trigger volume the player walks into.
//
// Entering (body tagged "Player" only, never in a bot's base, ignored for timeDelayTrigger seconds
// after an entry and while the unit rolls a lucky block):
//   - locked slot: registers with the zone listener on the first entry and asks for the loading ring
//     (ShowLoading(BasePutBrainrotZone, timeDelayShowLoading, idListenEvent)); the listener calls
//     ShowAdAndUnlock when the ring completes;
//   - unlocked slot with a brainrot in the player's hand: puts it on the slot (ActionSetBrainrot).
// Putting a brainrot on an occupied slot swaps: the old record goes to the inventory.
#include <cstdint>
#include <memory>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Object.h"

class MOX_CollectCoinZone;
class MOX_Brainrot;
class MOX_PlayerProcessing;
class MOX_BaseManager;
class MOX_Interactive;

class MOX_BasePutBrainrot : public Engine::Component {
 public:
  using BrainrotPtr = std::shared_ptr<MOX_BrainrotData>;

  // ---- fields, in declaration order; "scene" = set by the scene builder ------------------------
  int32_t idListenEvent = -1;                     // index in the zone listener's slot list; -1 = none
  int32_t idxInBaseManager = 0;                   // the slot's index in its base
  MOX_CollectCoinZone* collectCoinZone = nullptr; // scene: the slot's coin zone
  Engine::Transform* posSpawnBrainrot = nullptr;  // scene: where the unit stands
  Engine::GameObject* modelLock = nullptr;        // scene: the locked look
  MOX_Brainrot* brainrot = nullptr;               // the unit on the slot
  bool isInFactoryBot = true;                     // the slot is in a bot's base
  MOX_PlayerProcessing* playerProcessing = nullptr;  // taken from MOX_GameManager when first needed
  MOX_BaseManager* baseManager = nullptr;         // owning base
  bool isUnlock = false;
  float timeDelayShowLoading = 0.5f;              // seconds of the unlock ring
  float timeDelayTrigger = 0.3f;                  // seconds a second entry is ignored
  bool isDelayTrigger = false;                    // the entry guard runs
  MOX_Interactive* unlockInteractive = nullptr;   // scene: the unlock touch point (may be none)
  Engine::GameObject* iconAd = nullptr;           // scene: advertisement icon on a locked slot
  Engine::GameObject* RotateObj = nullptr;        // scene: turning decoration while locked

  /// Puts a brainrot on the slot (a swap when occupied). isFirstInit: restoring or bot filling —
  /// nothing is taken from the player, stored or played.
  void ActionSetBrainrot(const BrainrotPtr& data, bool isFirstInit = false);
  /// The unit now shows another record (a lucky-block prize): record it and set the yield.
  void SetAnotherBrainrot(const BrainrotPtr& brainrotData);
  /// Lock state and the slot's place in its base.
  void UnlockBasePut(bool isUnlock, int32_t idxInBaseManager, MOX_BaseManager* baseManager);
  /// Unlocks the slot, through a rewarded advertisement when advertisements are on.
  void ShowAdAndUnlock();
  void SetInBotBase(bool isInBotFactory);
  bool GetIsInBotFactory() const { return isInFactoryBot; }
  /// The coin zone's SetupProductivity.
  void SetProductivity(int64_t value);
  int64_t GetProfitCur() const;
  void CollectCoin();
  /// The coin zone's multiplier.
  void SetMulti(float value);
  /// After an upgrade: records the slot's record again (the total follows the difference).
  void SetDataLevelup(const BrainrotPtr& data);

  /// The player's body entered the slot's volume (what OnTriggerEnter does for the "Player" body).
  void OnPlayerEnter();

 protected:
  void Start() override;
  // Deactivating the slot ends the entry guard's routine; the guard must not stay up.
  void OnDisable() override { isDelayTrigger = false; }
  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  Engine::Routine IEDelayTrigger();
  MOX_PlayerProcessing* Player();
  /// A unit of this slot stands on it (a unit returned to the pool does not count).
  bool HasUnit() const;
  void Unlock();
};
