#pragma once
// MOX_CollectAllCoinZone — the player's base's collect-all zone. Its sign shows the sum of the
// pending coins of the base's unlocked slots (refreshed every 0.5 s); walking onto it (body tagged
// "Player", at most once a second) raises InCollectAllCoinZone, and the zone listener answers with
// GetAllProfitCur, which collects every slot.
#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

class MOX_BaseManager;
namespace Engine::UI {
class WorldText;
}

class MOX_CollectAllCoinZone : public Engine::Component {
 public:
  // ---- fields, in declaration order --------------------------------------------------------------
  int32_t idListener = -1;                       // index in the zone listener's list
  MOX_BaseManager* basePlayerManager = nullptr;  // the player's base, found at run time
  bool canContact = true;                        // entries are accepted
  Engine::UI::WorldText* text = nullptr;         // scene: the collect-all sign
  int64_t profitCur = 0;                         // the amount shown
  bool isUpdateText = true;                      // the sign is being refreshed

  /// Collects every unlocked slot of the player's base and shows 0.
  void GetAllProfitCur();
  /// "全部收集", a line break, then the amount in green.
  void SetText(int64_t profit);

  /// The player's body entered the zone (what OnTriggerEnter does for the "Player" body).
  void OnPlayerEnter();

 protected:
  void OnEnable() override;
  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  Engine::Routine IeUpdateText();
  Engine::Routine IeDelayContact();
  Engine::Routine IePauseUpdate();
  Engine::Registry<MOX_CollectAllCoinZone>::Entry listed_{this};
};
