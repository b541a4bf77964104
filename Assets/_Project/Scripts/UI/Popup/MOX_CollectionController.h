#pragma once
// MOX_CollectionController — the window of the collection book: every brainrot as a card, the obtained ones unlocked. A popup of the HUD's queue with its frame, title and close
// button; what it offers is filled in by the feature that owns it.
#include "UI/Popup/MOX_IPopup.h"

class MOX_CollectionController : public MOX_IPopup {};
