#pragma once
// MOX_CollectCoinZone — the coin zone of one base slot. Once a second it adds the slot brainrot's
// yield (productivity × multi, 32-bit float, truncated) to its pending `profit`; walking onto it
// (body tagged "Player", not in a bot's base) raises InCollectCoinZone with the zone's listener id,
// and the zone listener answers with CollectCoin, which pays `profit` through AddMoney.
//
// The yield routine starts at the first SetupProductivity and runs for the rest of the run (adding
// 0 while the slot is empty). Its first addition happens at once. Bots' zones never accumulate.
#include <cstdint>

#include "Engine/Core/Object.h"

class MOX_BasePutBrainrot;
namespace Engine::UI {
class WorldText;
}

class MOX_CollectCoinZone : public Engine::Component {
 public:
  // ---- fields, in declaration order --------------------------------------------------------------
  int32_t idCollectCoinZone = -1;            // index in the zone listener's list; -1 = none
  MOX_BasePutBrainrot* basePutBrainrot = nullptr;  // scene: the slot
  Engine::UI::WorldText* profitText = nullptr;     // scene: pending amount over the zone
  bool isInFactoryBot = false;
  Engine::GameObject* effectCollect = nullptr;     // last collect effect taken from the pool
  int64_t productivity = 0;                  // yield per second
  int64_t profit = 0;                        // money not yet collected
  Engine::RoutineHandle yieldRoutine;        // the running once-per-second routine
  float multi = 1.f;                         // the base's MultiProfit
  bool isHaveBrainrot = false;               // the slot holds a brainrot with a yield above 0

  /// Collects pending money first, then restarts the yield routine with `productivity`.
  /// Nothing on a bot's slot.
  void SetupProductivity(int64_t productivity);
  /// Pays `profit` (AddMoney with sound) and shows the collect effect; nothing without a brainrot.
  void CollectCoin();
  void SetIsInFactoryBot(bool value);
  void SetIsHaveBrainrot(bool value);
  void SetMulti(float value) { multi = value; }
  int64_t GetProfitCur() const { return profit; }

  /// The player's body entered the zone (what OnTriggerEnter does for the "Player" body).
  void OnPlayerEnter();

 protected:
  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  Engine::Routine IeAddProfit();
  void RefreshLabel();
};
