#pragma once
// Engine::UI::CanvasGroup — opacity and input gating for a UI subtree: the renderer multiplies
// every graphic's alpha below it by `alpha`; `interactable` false makes its buttons refuse
// clicks; `blocksRaycasts` false lets pointer rays pass through its graphics.
// Alpha writes are clamped to [0, 1]; a NaN alpha is refused (error line, 0).
#include "Engine/Core/Object.h"

namespace Engine::UI {

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool i) { interactable_ = i; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
  /// When true, groups above this one do not affect its subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool i) { ignoreParentGroups_ = i; }

 private:
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace Engine::UI
