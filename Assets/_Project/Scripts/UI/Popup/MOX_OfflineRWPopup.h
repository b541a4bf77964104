#pragma once
// MOX_OfflineRWPopup — the window of the money the base earned while the game was closed. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_OfflineRWPopup : public MOX_IPopup {};
