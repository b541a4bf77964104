#pragma once
// MOX_RandomBrainrotZone — a spawn circle. For now it keeps the rank tables the map controller
// hands it; offering brainrots comes with the spawner.
#include <cstdint>

#include "Data/MOX_DataBrainrotByType.h"
#include "Engine/Core/Object.h"

class MOX_RandomBrainrotZone : public Engine::Component {
 public:
  MOX_DataBrainrotByType dataRegular;
  MOX_DataBrainrotByType dataCelestial;
  bool isUseCelestial = false;
  int changeRequests = 0;  // celestial gift refreshes asked for
  int32_t idListener = -1;
  int32_t interactCount = 0;  // offers taken by completed rings

  void ActionInteract() { ++interactCount; }

  void UpdateDataBrainrotByType(const MOX_DataBrainrotByType& regular, const MOX_DataBrainrotByType& celestial);
  /// Starts replacing the offered brainrot (the gift of the celestial day).
  void Ie_DelatChangeNewBrainrot();
};
