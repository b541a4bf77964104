#pragma once
// MOX_NewCelestialPopup — the window of the announcement that celestial brainrots have arrived. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_NewCelestialPopup : public MOX_IPopup {};
