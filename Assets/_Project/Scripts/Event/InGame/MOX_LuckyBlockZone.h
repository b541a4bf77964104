#pragma once
// MOX_LuckyBlockZone — a lucky-block stand. For now it keeps what the map controller sets up
// (index, weight text, advertisements needed); buying a block comes with the lucky blocks.
#include <cstdint>
#include <string>

#include "Engine/Core/Object.h"

class MOX_LuckyBlockZone : public Engine::Component {
 public:
  int32_t idZone = -1;
  std::string ratioText;
  int32_t numAdNeed = 0;
  bool isSetUp = false;

  void SetRatioLuckyBlock(int32_t id, const std::string& ratio, int32_t numAd);
};
