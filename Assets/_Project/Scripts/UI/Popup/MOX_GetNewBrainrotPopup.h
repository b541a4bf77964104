#pragma once
// MOX_GetNewBrainrotPopup — the window of the announcement of a brainrot obtained for the first time. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_GetNewBrainrotPopup : public MOX_IPopup {};
