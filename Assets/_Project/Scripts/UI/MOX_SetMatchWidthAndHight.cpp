/*
 * Sets a canvas's width-or-height match once, in Awake, from the screen size at that moment.
 */
#include "UI/MOX_SetMatchWidthAndHight.h"

#include <algorithm>

#include "Engine/UI/Canvas.h"

float MOX_SetMatchWidthAndHight::MatchFor(float width, float height) {
  if (width <= 0.f || height <= 0.f) return 0.f;
  float r = width / height;
  // Portrait and landscape count alike: 1080 x 1920 gives r = 1.78 and a match of about 0.51.
  if (r < 1.f) r = 1.f / r;
  return std::clamp((r - 1.33f) / 0.87f, 0.f, 1.f);
}

void MOX_SetMatchWidthAndHight::Awake() {
  Engine::UI::Canvas* c = canvasScaler ? canvasScaler : GetComponent<Engine::UI::Canvas>();
  if (!c) return;
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  c->SetMatchWidthOrHeight(MatchFor(screen.x, screen.y));
}
