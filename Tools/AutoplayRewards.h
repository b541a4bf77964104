#pragma once
// The autoplayer's answers to the reward windows: the online-time gift window is claimed as soon as
// its gift is ready — doubled for a rewarded video when that button shows, else the plain claim; the
// offline-earnings window, which has no close button, is taken with its plain claim (its doubled
// claim shows even where no video can pay, and a failed one leaves the window up).
#include "Fingers.h"

class MOX_IPopup;

namespace Tools {

/// When `shown` is the online-gift window with its gift ready: presses a claim (not before
/// `nextPressAt`, which it moves on) and answers true, also while the claim's advertisement runs.
/// False for any other window, and for the online window while it counts (the caller closes it).
bool PressOnlineClaim(Fingers& fingers, MOX_IPopup* shown, double now, double& nextPressAt);

/// When `shown` is the offline-earnings window: presses its plain claim (not before `nextPressAt`)
/// and answers true; false for any other window.
bool PressOfflineClaim(Fingers& fingers, MOX_IPopup* shown, double now, double& nextPressAt);

}  // namespace Tools
