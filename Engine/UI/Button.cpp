/*
 * Lets a click through to onClick only while the button itself and the canvas groups from its own
 * object upwards permit it.
 */
#include "Engine/UI/Button.h"

#include "Engine/UI/CanvasGroup.h"

namespace Engine::UI {

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* group = t->gameObject()->GetComponent<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      if (!group->interactable()) return false;
      // Groups further up no longer count.
      if (group->ignoreParentGroups()) break;
    }
  return true;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine::UI
