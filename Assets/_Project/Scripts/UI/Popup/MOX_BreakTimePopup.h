#pragma once
// MOX_BreakTimePopup — the window of the break-time offer: a sum of money for a short rest, plain or doubled by a rewarded video. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_BreakTimePopup : public MOX_IPopup {};
