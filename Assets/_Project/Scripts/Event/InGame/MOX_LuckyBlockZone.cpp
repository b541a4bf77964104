#include "Event/InGame/MOX_LuckyBlockZone.h"

void MOX_LuckyBlockZone::SetRatioLuckyBlock(int32_t id, const std::string& ratio, int32_t numAd) {
  idZone = id;
  ratioText = ratio;
  numAdNeed = numAd;
  isSetUp = true;
}
