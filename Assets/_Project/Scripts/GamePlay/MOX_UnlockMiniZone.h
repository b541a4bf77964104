#pragma once
// MOX_UnlockMiniZone — the lock on one head entrance. For now it keeps what the map controller
// sets up (index, prices, unlocked flag) and hides its lock object when unlocked; paying to unlock
// comes with the mini zones.
#include <cstdint>

#include "Engine/Core/Object.h"

class MOX_UnlockMiniZone : public Engine::Component {
 public:
  int32_t idZone = -1;
  int64_t moneyRequired = 0;
  int32_t adRequired = 0;
  bool isUnlock = false;
  Engine::GameObject* lockObject = nullptr;  // scene: the barrier shown while locked

  void Setup(int32_t id, int64_t money, int32_t ads, bool unlocked);
};
