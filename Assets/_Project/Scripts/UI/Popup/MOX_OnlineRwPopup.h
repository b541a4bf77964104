#pragma once
// MOX_OnlineRwPopup — the window of the chain of online-time gifts. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_OnlineRwPopup : public MOX_IPopup {};
