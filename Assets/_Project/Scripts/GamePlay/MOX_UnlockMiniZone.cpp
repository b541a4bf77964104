#include "GamePlay/MOX_UnlockMiniZone.h"

void MOX_UnlockMiniZone::Setup(int32_t id, int64_t money, int32_t ads, bool unlocked) {
  idZone = id;
  moneyRequired = money;
  adRequired = ads;
  isUnlock = unlocked;
  if (lockObject) lockObject->SetActive(!unlocked);
}
