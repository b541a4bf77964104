#pragma once
// MOX_ButtonClickEffect — press feedback on an ordinary button: while the button is interactable a
// click plays "popupscreen" and squashes it to `scaleTweens` over 0.3 s (eased by `animCurve`) and
// back; a click during a squash plays the sound again but does not restart the squash.
#include <functional>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Ease.h"

namespace Engine::UI {
class Button;
}

/// Squashes `t` from `from` to `from * to` over `seconds` and back (on unscaled time), then `done`.
/// `curve` null: an out-quad ease.
void Squash(Engine::Transform& t, const glm::vec3& from, float to, float seconds, const Engine::EaseFunction& curve,
            std::function<void()> done);

class MOX_ButtonClickEffect : public Engine::Component {
 public:
  Engine::EaseFunction animCurve;  // scene
  bool isSFX = true;
  Engine::UI::Button* thisBtn = nullptr;
  bool isTweening = false;
  float scaleTweens = 0.75f;
  glm::vec3 startLocalScale{1.f};

  void OnClick();

 protected:
  void Start() override;
};
