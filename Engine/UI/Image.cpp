/*
 * Stores how much of the sprite is shown and from which origin, forcing both values into range.
 */
#include "Engine/UI/Image.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine::UI {

void Image::SetFillOrigin(int origin) {
  if (origin < 0 || origin > 3) {
    Log::Errorf("image '{}': fill origin {} out of range 0..3, using 0", name(), origin);
    origin = 0;
  }
  fillOrigin_ = origin;
}

void Image::SetFillAmount(float amount) {
  // Tested first because NaN fails both comparisons below and would be stored.
  if (std::isnan(amount)) {
    Log::Errorf("image '{}': fill amount is NaN, using 0", name());
    fillAmount_ = 0.f;
    return;
  }
  fillAmount_ = amount < 0.f ? 0.f : (amount > 1.f ? 1.f : amount);
}

}  // namespace Engine::UI
