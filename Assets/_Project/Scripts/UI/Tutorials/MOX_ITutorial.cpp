/*
 * Holds the shared machinery of the tutorial steps: completing once per showing, the highlight
 * overlay, placing a marker over a control, and the hand-over to the next step. Enabling the step
 * clears both private flags and calls OnShowTut. Completion then sets isCompleted_, and the next
 * step follows either through HandOver, which the caller starts, or through IeWaitArrow, which
 * watches that flag by itself.
 */
#include "UI/Tutorials/MOX_ITutorial.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Player/MOX_PlayerProcessing.h"
#include "TutorialUI/HighLightImage.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

void MOX_ITutorial::OnShowTut() { ShowHighLight(); }

void MOX_ITutorial::CompleteTutorials() { CompleteOnce(); }

// MarkCompleted comes first as the gate: of two calls in one showing, only the first reaches the
// manager, so the pass moves on once.
bool MOX_ITutorial::CompleteOnce() {
  if (!MarkCompleted()) return false;
  MOX_TutorialManager::Instance()->SetCompleteTutPass();
  return true;
}

bool MOX_ITutorial::MarkCompleted() {
  if (isCompleted_) return false;
  isCompleted_ = true;
  return true;
}

void MOX_ITutorial::ShowHighLight() {
  if (highLight) Show(highLight->gameObject(), true);
  Show(targetUI, true);
  if (highLight) highLight->SetTarget(targetUI);
  // Without a black background only the alpha drops to 0; the overlay object itself stays active.
  if (hightLightImage) hightLightImage->SetColor({0.f, 0.f, 0.f, isBlackBackground ? kOverlayAlpha : 0.f});
}

void MOX_ITutorial::HideHighLight() {
  if (!highLight) return;
  highLight->SetTarget(nullptr);
  Show(highLight->gameObject(), false);
}

void MOX_ITutorial::Show(Engine::GameObject* g, bool show) {
  if (g && g->activeSelf() != show) g->SetActive(show);
}

// ---- the control steps' pieces ---------------------------------------------------------------------

namespace {

using Engine::UI::Canvas;
using Engine::UI::RectTransform;

// Canvas units per screen pixel of a rectangle's parent.
glm::vec2 UnitsPerPixel(const RectTransform* rt) {
  // A scale factor of 2 gives 0.5, so 100 pixels become 50 canvas units. With no canvas, or a
  // scale that is not positive, one pixel counts as one unit.
  const Canvas* canvas = Canvas::Of(rt->gameObject());
  const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
  return glm::vec2(1.f / scale);
}

// Puts `rt` under `parent` at the same place on screen (centre anchors, same size).
void ReparentKeepingPlace(RectTransform* rt, Engine::Transform* parent) {
  // Measured before SetParent, because the same anchors under another parent would give another
  // rectangle.
  const Engine::UI::ScreenRect before = Canvas::ScreenRectOf(rt);
  rt->transform()->SetParent(parent, false);
  const auto* parentRect = parent->gameObject()->GetComponent<RectTransform>();
  glm::vec2 local{0.f};
  // On this early return the object has already moved to the new parent but keeps its old layout
  // values.
  if (!parentRect || !Canvas::ScreenPointToLocalPoint(parentRect, before.center(), local)) return;
  // Runs after the move, so the size is converted with the scale of the canvas it now belongs to.
  const glm::vec2 size = before.size() * UnitsPerPixel(rt);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  // The local point is taken from the parent's pivot; the anchor point is the parent's centre.
  const Engine::UI::ScreenRect p = Canvas::ScreenRectOf(parentRect);
  glm::vec2 centreLocal{0.f};
  Canvas::ScreenPointToLocalPoint(parentRect, p.center(), centreLocal);
  // For an unrotated, unscaled parent of 200 by 100 with its pivot at the lower left, the centre
  // is (100, 50); a local point of (130, 60) then gives an anchored position of (30, 10).
  rt->anchoredPosition = local - centreLocal;
  rt->sizeDelta = size;
}

}  // namespace

glm::vec4 MOX_ITutorial::ScreenRectOf(const Engine::GameObject* g) {
  const auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
  if (!rt) return glm::vec4(0.f);
  const Engine::UI::ScreenRect r = Canvas::ScreenRectOf(rt);
  return {r.min.x, r.min.y, r.max.x, r.max.y};
}

// Uses the same sums as ReparentKeepingPlace, but the parent stays and the rectangle is given.
// With a canvas scale of 2, the rectangle (100, 200, 300, 260) has its centre at pixel (200, 230)
// and a size of 200 by 60 pixels, which becomes 100 by 30 units.
void MOX_ITutorial::PlaceTargetOver(const glm::vec4& screenRect) {
  auto* rt = targetUI ? targetUI->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  const glm::vec2 min{screenRect.x, screenRect.y}, max{screenRect.z, screenRect.w};
  Engine::Transform* parent = rt->transform()->parent();
  const auto* parentRect = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  glm::vec2 local{0.f}, centreLocal{0.f};
  if (!parentRect || !Canvas::ScreenPointToLocalPoint(parentRect, (min + max) * 0.5f, local)) return;
  Canvas::ScreenPointToLocalPoint(parentRect, Canvas::ScreenRectOf(parentRect).center(), centreLocal);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = local - centreLocal;
  rt->sizeDelta = (max - min) * UnitsPerPixel(rt);
}

void MOX_ITutorial::PlaceTargetOverControl(const Engine::GameObject* control) {
  if (!control) return;
  PlaceTargetOver(ScreenRectOf(control));
  const auto* from = control->GetComponent<Engine::UI::Image>();
  auto* to = targetUI ? targetUI->GetComponent<Engine::UI::Image>() : nullptr;
  if (from && to) to->SetSprite(from->sprite());
}

// An icon without a RectTransform is not moved but is still shown.
void MOX_ITutorial::IconsUnderHighLight(const std::vector<Engine::Transform*>& icons) {
  for (Engine::Transform* icon : icons) {
    if (!icon) continue;
    if (auto* rt = icon->gameObject()->GetComponent<RectTransform>(); rt && highLight)
      ReparentKeepingPlace(rt, highLight->transform());
    Show(icon->gameObject(), true);
  }
}

// Call it before HideHighLight, so that the icons have left the overlay when its object is
// switched off.
void MOX_ITutorial::IconsBack(const std::vector<Engine::Transform*>& icons) {
  for (Engine::Transform* icon : icons) {
    if (!icon) continue;
    if (auto* rt = icon->gameObject()->GetComponent<RectTransform>(); rt && targetUI)
      ReparentKeepingPlace(rt, targetUI->transform());
    Show(icon->gameObject(), false);
  }
}

void MOX_ITutorial::HandOver(Engine::GameObject* next) {
  if (handingOver_) return;
  // Set before the delay starts, so a second call during the wait cannot start another hand-over;
  // OnEnable clears it for the next showing.
  handingOver_ = true;
  if (!next) {
    Show(gameObject(), false);
    return;
  }
  StartCoroutine(IeHandOver(next));
}

Engine::Routine MOX_ITutorial::IeHandOver(Engine::GameObject* next) {
  co_await Engine::WaitForSeconds{timeDelayNextTut};
  Show(next, true);
  Show(gameObject(), false);
}

// ---- the world-guide steps' pieces -----------------------------------------------------------------

void MOX_ITutorial::PointArrow(MOX_PlayerProcessing* player, const glm::vec3& target) {
  if (player) player->SetTutorial(target);
}

void MOX_ITutorial::ArrowOff(MOX_PlayerProcessing* player) {
  if (player) player->activeArrow = false;
}

Engine::Routine MOX_ITutorial::IeWaitArrow(Engine::GameObject* next, Engine::GameObject* textToHide) {
  co_await Engine::NextFrame{};
  // MarkCompleted sets this flag, so CompleteTutorials ends the wait without calling the routine.
  co_await Engine::WaitUntil{[this] { return isCompleted_; }};
  Show(textToHide, false);
  co_await Engine::WaitForSeconds{timeDelayNextTut};
  Show(next, true);
  Show(gameObject(), false);
}
