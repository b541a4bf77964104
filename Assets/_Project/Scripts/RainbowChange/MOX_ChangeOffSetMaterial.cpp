/*
 * Scrolls an image's texture with a coroutine that runs from enable to disable and restarts at
 * offset zero.
 */
#include "RainbowChange/MOX_ChangeOffSetMaterial.h"

#include "Engine/Core/Time.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/SpriteRenderer.h"

void MOX_ChangeOffSetMaterial::Awake() { img = GetComponent<Engine::UI::Image>(); }

void MOX_ChangeOffSetMaterial::OnEnable() {
  if (!img) img = GetComponent<Engine::UI::Image>();
  if (!img || !img->material()) return;
  matChangeOffset = img->material();
  matChangeOffset->SetMainTextureOffset(glm::vec2(0.f));
  offset = glm::vec2(0.f);
  // Two running loops would both lower the offset and double the speed.
  if (scroll_) StopCoroutine(scroll_);
  scroll_ = StartCoroutine(IeScroll());
}

void MOX_ChangeOffSetMaterial::OnDisable() {
  if (scroll_) StopCoroutine(scroll_);
  scroll_ = {};
}

Engine::Routine MOX_ChangeOffSetMaterial::IeScroll() {
  while (true) {
    // At speed 0.5 a 0.1 s frame subtracts 0.05: -0.98 becomes -1.03, then wraps to -0.03, keeping
    // the overshoot.
    offset.y -= speed * static_cast<float>(Engine::Time::DeltaTime());
    while (offset.y <= -1.f) offset.y += 1.f;
    if (matChangeOffset) matChangeOffset->SetMainTextureOffset(offset);
    co_await Engine::NextFrame{};
  }
}
