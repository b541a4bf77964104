#pragma once
// MOX_RandomBrainrotZone — a spawn circle. For now it keeps the rank tables the map controller
// hands it; offering brainrots comes with the spawner.
#include "Data/MOX_DataBrainrotByType.h"
#include "Engine/Core/Object.h"

class MOX_RandomBrainrotZone : public Engine::Component {
 public:
  MOX_DataBrainrotByType dataRegular;
  MOX_DataBrainrotByType dataCelestial;
  bool isUseCelestial = false;
  int changeRequests = 0;  // celestial gift refreshes asked for

  void UpdateDataBrainrotByType(const MOX_DataBrainrotByType& regular, const MOX_DataBrainrotByType& celestial);
  /// Starts replacing the offered brainrot (the gift of the celestial day).
  void Ie_DelatChangeNewBrainrot();
};
