#pragma once
// MOX_DailyRwPopup — the window of the seven-day calendar of daily rewards. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_DailyRwPopup : public MOX_IPopup {};
