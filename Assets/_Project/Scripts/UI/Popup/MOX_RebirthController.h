#pragma once
// MOX_RebirthController — the window of rebirth: the next stage, its price and the brainrots it asks for. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_RebirthController : public MOX_IPopup {};
