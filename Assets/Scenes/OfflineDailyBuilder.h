#pragma once
// The windows of the offline earnings and of the seven-day calendar.
#include "Engine/Core/Object.h"

class MOX_CanvasManager;

namespace SceneBuild {

/// "OfflineRwPopup": the amount, "OfflineClaimBtn" and "OfflineClaimX2Btn" (a rewarded video).
/// "DailyRwPopup": tiles "DailyDay0Btn"…"DailyDay6Btn" (each with its "…Tick" and "…Claim" marks),
/// the status line "DailyStatus" and "DailyRwPopupCloseBtn".
void BuildOfflineAndDailyPopups(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);

}  // namespace SceneBuild
