#pragma once
// The economy windows of the HUD: the speed-upgrade window and the rebirth window, each a popup of
// the queue with its own content, their buttons named for scripts and the mouse alike.
namespace Engine {
class Transform;
}
class MOX_CanvasManager;
class MOX_RebirthController;
class MOX_UpSpeedPopup;

namespace SceneBuild {

/// The speed window: the speed text, buy one / ten / max with their prices, ten for a video.
/// Buttons: UpSpeedAdd1Btn, UpSpeedAdd10Btn, UpSpeedAddMaxBtn, UpSpeedAdAdd10Btn, UpSpeedPopupCloseBtn.
MOX_UpSpeedPopup* BuildUpSpeedPopup(Engine::Transform* hudRoot);

/// The rebirth window: the rewards (multiplier, gear), the money bar, the required brainrots with
/// their tick or cross, "Rebirth" and "Rebirth Now". Buttons: RebirthConfirmBtn, RebirthNowBtn,
/// RebirthPopupCloseBtn.
MOX_RebirthController* BuildRebirthPopup(Engine::Transform* hudRoot);

}  // namespace SceneBuild
