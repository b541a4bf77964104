#pragma once
// The economy windows of the HUD: the speed-upgrade window and the rebirth window, each a popup of
// the queue with its own content, their buttons named for scripts and the mouse alike.
namespace Engine {
class Transform;
}
class MOX_Booster;
class MOX_CanvasManager;
class MOX_GameManager;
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

/// The boosters: the component, the shield booster's HUD button (ShieldBoosterBtn, with its free
/// count, video icon and cooldown) and the speed-booster look on the player's figure (side fins
/// and a trail per booster index, hidden until a speed booster runs).
MOX_Booster* BuildBoosters(MOX_CanvasManager* canvas, Engine::Transform* hudRoot, MOX_GameManager* gm);

}  // namespace SceneBuild
