#pragma once
// MOX_ChangeColorSprite — tints a UI icon: a plain colour, or the rainbow mode, an endless hue
// cycle over `duration` seconds (full saturation and value) written into the image every update.
// Callers pass the UI tint of a brainrot's variant (MOX_BrainrotVariant), rainbow for variant 5.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"

namespace Engine::UI {
class Image;
}

class MOX_ChangeColorSprite : public Engine::Component {
 public:
  Engine::UI::Image* image = nullptr;  // scene
  float duration = 1.f;                // seconds per hue cycle
  Engine::Tween changeTween;

  /// Stops a running hue cycle; the image colour = white when isRainbow (and the cycle starts),
  /// else `color`. Nothing without an image.
  void SetColor(const glm::vec4& color, bool isRainbow = false);
  bool IsRainbow() const { return changeTween.IsActive(); }
  /// Colour of hue h (0..1) at full saturation and value, alpha 1.
  static glm::vec4 HueColor(float h);

 protected:
  void OnDestroy() override;

 private:
  float hue_ = 0.f;
};
