#pragma once
// MOX_ButtonClickEffect — press feedback on an ordinary button: while the button is interactable a
// click plays "popupscreen" and squashes it to `scaleTweens` over 0.3 s (eased by `animCurve`) and
// back; a click during a squash plays the sound again but does not restart the squash. A press that
// began while the button was interactable clicks even when the button's own action (a window's
// close) has made it non-interactable before this component hears the click.
#include <functional>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Ease.h"
#include "Engine/UI/EventSystem.h"

namespace Engine::UI {
class Button;
}

/// Squashes `t` from `from` to `from * to` over `seconds` and back (on unscaled time), then `done`.
/// `curve` null: an out-quad ease.
void Squash(Engine::Transform& t, const glm::vec3& from, float to, float seconds, const Engine::EaseFunction& curve,
            std::function<void()> done);

class MOX_ButtonClickEffect : public Engine::Component, public Engine::UI::IPointerDownHandler {
 public:
  Engine::EaseFunction animCurve;  // scene
  bool isSFX = true;
  Engine::UI::Button* thisBtn = nullptr;
  bool isTweening = false;
  float scaleTweens = 0.75f;
  glm::vec3 startLocalScale{1.f};

  void OnClick();
  void OnPointerDown(const Engine::UI::PointerEventData& e) override;

 protected:
  void Start() override;

 private:
  bool pressedInteractable_ = false;  // the press under way began on an interactable button
};
