#pragma once
// The online-time gift window (ten tiles, claim and double claim) and the break-time offer.
#include "Engine/Core/Object.h"

class MOX_CanvasManager;

namespace SceneBuild {

/// The online-gift window with its claim buttons (OnlineRwClaimBtn, OnlineRwClaimX2Btn,
/// OnlineRwPopupCloseBtn) and the pool's tile recipe; the HUD's OnlineRwBtn opens it.
void BuildOnlineRwPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);
/// The break-time offer with BreakTimeClaimBtn, BreakTimeClaimX2Btn and BreakTimeCloseBtn.
void BuildBreakTimePopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);

}  // namespace SceneBuild
