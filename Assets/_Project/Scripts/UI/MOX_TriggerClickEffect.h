#pragma once
// MOX_TriggerClickEffect — a press-and-release button for actions that last while held (jump,
// carpet up, carpet down): pointer down calls `downAction`, pointer up `upAction`. By default a
// press also squashes the button (to `scaleEndEffect` over `duration`, eased by `animCurve`, then
// back) and plays "popupscreen" — neither restarts while a squash runs.
#include <glm/glm.hpp>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Tween/Ease.h"
#include "Engine/UI/EventSystem.h"

class MOX_TriggerClickEffect : public Engine::Component,
                               public Engine::UI::IPointerDownHandler,
                               public Engine::UI::IPointerUpHandler {
 public:
  Engine::Event<> downAction;
  Engine::Event<> upAction;
  bool isSFX = true;
  bool isUseEffect = true;
  float scaleEndEffect = 0.75f;
  float duration = 0.3f;
  Engine::EaseFunction animCurve;  // scene: the squash's curve (null: out-quad there and back)
  bool isTweening = false;
  glm::vec3 startLocalScale{1.f};

  void OnPointerDown(const Engine::UI::PointerEventData& e) override;
  void OnPointerUp(const Engine::UI::PointerEventData& e) override;

 protected:
  void Start() override;
};
