#pragma once
// The HUD of the game scene: the canvas with its event system, the wallet, the loading cover, the
// reward-failed notice, the player's buttons and touch areas, and the zone
// loading ring. The UI helpers below are shared by every screen the game scene builds.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Text.h"

class MOX_CanvasManager;
class MOX_DelayEffectInZone;
class MOX_PlayerProcessing;
class MOX_RotateInput;
class MOX_TouchPad;
class MOX_TriggerClickEffect;
namespace Engine::UI {
class Image;
class RectTransform;
}  // namespace Engine::UI

namespace SceneBuild {

using Engine::GameObject;
using Engine::Transform;

/// A UI element under `parent` with its anchors, position, size and pivot (canvas units).
Engine::UI::RectTransform* UiNode(const std::string& name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                  glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
/// An image of `sprite` on the element.
Engine::UI::Image* UiImage(Engine::UI::RectTransform* rt, const std::string& sprite, bool raycastTarget);
/// A text filling `parent`'s rectangle (inset by `inset` canvas units); never a touch target, so
/// presses reach the button or the world below.
Engine::UI::Text* UiLabel(const std::string& name, Transform* parent, const std::string& text, int size,
                          glm::vec4 colour = {1.f, 1.f, 1.f, 1.f},
                          Engine::UI::TextAnchor align = Engine::UI::TextAnchor::MiddleCenter, float inset = 0.f);
/// Puts the button's label on it (buttons the label table does not name stay plain).
void LabelButton(const std::string& name, Transform* button);
/// A HUD button at `pos` from the anchor corner; its press raises `hook` and runs `action`, with
/// the click's squash and sound.
GameObject* HudButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, Engine::Event<>* hook,
                      std::function<void()> action = nullptr);

/// A press-and-release HUD button (jump, carpet up and down).
MOX_TriggerClickEffect* HoldButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos);

/// The two touch areas of the player's HUD.
struct PlayerHud {
  MOX_TouchPad* pad = nullptr;
  MOX_RotateInput* drag = nullptr;
};
/// The player's buttons and touch areas under `hudRoot`.
PlayerHud BuildPlayerHud(MOX_CanvasManager* canvas, Transform* hudRoot, MOX_PlayerProcessing* player);
/// The rest of the HUD's buttons: settings, camera switch, slow mode, collection, rebirth with its
/// badge and hint, speed, online rewards, and the two boosters with their covers and countdowns.
void BuildHudButtons(MOX_CanvasManager* canvas, Transform* hudRoot);
/// The touch ripples, above every other element of the HUD (build it last).
void BuildTouchRipples(Transform* hudRoot);
/// The canvas ("Canvas") with the wallet, the loading cover and the reward-failed notice.
void BuildHud(MOX_CanvasManager* canvas);
/// The zone loading ring, its third- and first-person rings hidden.
MOX_DelayEffectInZone* BuildDelayRing();
/// The rings go with the player: the third-person one flat round the feet, the first-person one
/// upright a little below the middle of the view.
void AttachDelayRing(MOX_DelayEffectInZone* ring, Transform* playerBody, Transform* camera);

}  // namespace SceneBuild
