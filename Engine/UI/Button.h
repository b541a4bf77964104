#pragma once
// Engine::UI::Button — a clickable UI element. A touch that goes down and comes up on it (see
// EventSystem) raises onClick, unless the button is not interactable, is disabled or lies under a
// CanvasGroup whose interactable is false. Needs a raycast-target graphic on the object or
// below it so the pointer can reach it.
#include "Engine/Core/Event.h"
#include "Engine/UI/EventSystem.h"

namespace Engine::UI {

class Button : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  Event<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool i) { interactable_ = i; }
  /// Interactable, active and enabled, and every CanvasGroup above allows interaction.
  bool IsInteractable() const;

  void OnPointerDown(const PointerEventData& e) override {}
  void OnPointerClick(const PointerEventData& e) override;

 private:
  bool interactable_ = true;
};

}  // namespace Engine::UI
