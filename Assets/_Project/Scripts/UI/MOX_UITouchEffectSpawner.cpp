/*
 * Shows a pooled effect where a touch begins. Update converts the touch position to canvas
 * coordinates, gets an inactive effect from Take, places and activates it, then starts HideLater.
 * Deactivating the effect there is also what returns it to the pool, as Take looks for inactive
 * entries.
 */
#include "UI/MOX_UITouchEffectSpawner.h"

#include "Engine/Input/Touch.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

void MOX_UITouchEffectSpawner::Update() {
  if (Engine::Input::touchCount() < 1) return;
  const Engine::Input::Touch first = Engine::Input::GetTouch(0);
  if (first.phase != Engine::Input::TouchPhase::Began || !canvasRect) return;
  glm::vec2 local{0.f};
  if (!Engine::UI::Canvas::ScreenPointToLocalPoint(canvasRect, first.position, local)) return;
  Engine::GameObject* effect = Take();
  if (!effect) return;
  if (auto* rt = effect->GetComponent<Engine::UI::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = local;
  }
  effect->SetActive(true);
  StartCoroutine(HideLater(effect));
}

Engine::GameObject* MOX_UITouchEffectSpawner::Take() {
  for (Engine::GameObject* g : pool)
    if (g && !g->activeSelf()) return g;
  Engine::GameObject* g = Engine::Instantiate(effectTemplate, spawnRoot ? spawnRoot : transform());
  if (!g) return nullptr;
  // Kept inactive until Update has positioned it.
  g->SetActive(false);
  pool.push_back(g);
  return g;
}

// The weak handle covers an effect destroyed during the wait.
Engine::Routine MOX_UITouchEffectSpawner::HideLater(Engine::Weak<Engine::GameObject> effect) {
  co_await Engine::WaitForSeconds{2.0};
  if (Engine::GameObject* g = effect.Get()) g->SetActive(false);
}
