#pragma once
// MOX_RandomCoilZone — the coil-gift circle. For now it only answers the dispatcher by counting
// the gifts asked for; the gift itself comes with the coil gifts.
#include <cstdint>

#include "Engine/Core/Object.h"

class MOX_RandomCoilZone : public Engine::Component {
 public:
  int32_t idListener = -1;
  int32_t interactCount = 0;  // gifts asked for by completed rings
  void ActionInteract() { ++interactCount; }
};
