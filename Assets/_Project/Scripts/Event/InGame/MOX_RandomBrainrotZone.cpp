#include "Event/InGame/MOX_RandomBrainrotZone.h"

void MOX_RandomBrainrotZone::UpdateDataBrainrotByType(const MOX_DataBrainrotByType& regular,
                                                      const MOX_DataBrainrotByType& celestial) {
  dataRegular = regular;
  dataCelestial = celestial;
  isUseCelestial = true;
}

void MOX_RandomBrainrotZone::Ie_DelatChangeNewBrainrot() { ++changeRequests; }
