/*
 * Stores a group's opacity, testing for NaN before the clamp, whose comparisons would both let it
 * through.
 */
#include "Engine/UI/CanvasGroup.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine::UI {

void CanvasGroup::SetAlpha(float a) {
  if (std::isnan(a)) {
    Log::Errorf("canvas group '{}': alpha is NaN, using 0", name());
    alpha_ = 0.f;
    return;
  }
  alpha_ = a < 0.f ? 0.f : (a > 1.f ? 1.f : a);
}

}  // namespace Engine::UI
