/*
 * Tints an image with a fixed colour or with a repeating hue tween. SetColor ends the previous
 * tween before writing, so an old cycle cannot overwrite a newly set plain colour.
 */
#include "RainbowChange/MOX_ChangeColorSprite.h"

#include <cmath>

#include "Engine/UI/Image.h"

glm::vec4 MOX_ChangeColorSprite::HueColor(float h) {
  h = h - std::floor(h);
  const float x = h * 6.f;
  // Hue 0.25 gives x = 1.5, so sector 1 with f = 0.5: (0.5, 1, 0). The modulo sends x = 6,
  // reachable when the wrap above rounds to 1, back to sector 0.
  const int sector = static_cast<int>(x) % 6;
  const float f = x - std::floor(x);
  switch (sector) {
    case 0: return {1.f, f, 0.f, 1.f};
    case 1: return {1.f - f, 1.f, 0.f, 1.f};
    case 2: return {0.f, 1.f, f, 1.f};
    case 3: return {0.f, 1.f - f, 1.f, 1.f};
    case 4: return {f, 0.f, 1.f, 1.f};
    default: return {1.f, 0.f, 1.f - f, 1.f};
  }
}

void MOX_ChangeColorSprite::SetColor(const glm::vec4& color, bool isRainbow) {
  if (!image) return;
  changeTween.Kill();
  changeTween = Engine::Tween{};
  image->SetColor(isRainbow ? glm::vec4(1.f) : color);
  if (!isRainbow) return;
  hue_ = 0.f;
  Engine::UI::Image* img = image;
  float* hue = &hue_;
  changeTween = Engine::Tweens::To([hue] { return *hue; }, [hue](float v) { *hue = v; }, 1.f, duration > 0.f ? duration : 1.f)
                    .SetEase(Engine::Ease::Linear)
                    .SetLoops(-1, Engine::LoopType::Restart)
                    .SetTarget(this)
                    .OnUpdate([img, hue] { img->SetColor(HueColor(*hue)); });
}

void MOX_ChangeColorSprite::OnDestroy() { changeTween.Kill(); }
