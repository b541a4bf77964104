#include "UI/Popup/MOX_IPopup.h"

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "UI/MOX_CanvasManager.h"

void MOX_IPopup::Start() { CheckAdAndMREC(); }

void MOX_IPopup::CheckAdAndMREC() {
  if (AdManager::Ins) isOffAd = AdManager::Ins->IsOffAds();
  if (isOffAd || !isShowMrecPopup) isUseMrecSetting = false;
  else isUseMrecSetting = AdManager::Ins && AdManager::Ins->IsShowMrec();
  if (!framePopup) return;
  framePopup->anchorMin = isUseMrecSetting ? glm::vec2(0.4f, 0.f) : glm::vec2(0.f, 0.f);
  framePopup->anchorMax = {1.f, 1.f};
  framePopup->anchoredPosition = {0.f, 0.f};
  framePopup->sizeDelta = {0.f, 0.f};
}

void MOX_IPopup::OpenPopup(bool block, bool isShowInterrupt, std::function<void()> onOpened) {
  if (isShow) return;
  if (!framePopup) {
    Engine::Log::Errorf("popup {}: no frame to show; the request is ignored", gameObject()->name());
    return;
  }
  completeAction = std::move(onOpened);
  isBlockUI = block;
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  if (!hud) return;
  queue_ = hud;
  hud->EnqueuePopup(this, isShowInterrupt);
}

void MOX_IPopup::OpenPopupQueue() { ActionOpenPopup(isBlockUI, completeAction); }

void MOX_IPopup::EnsureGroup() {
  if (canvasGroup || !framePopup) return;
  canvasGroup = framePopup->gameObject()->GetComponent<Engine::UI::CanvasGroup>();
  if (!canvasGroup) canvasGroup = framePopup->gameObject()->AddComponent<Engine::UI::CanvasGroup>();
}

void MOX_IPopup::StopAnimations() {
  if (!framePopup) return;
  Engine::Tweens::Kill(*framePopup->transform());
  if (canvasGroup) Engine::Tweens::Kill(canvasGroup);
}

void MOX_IPopup::HideMrec() {
  if (isUseMrecSetting && isShowMrecPopup && AdManager::Ins) AdManager::Ins->HideMREC();
}

void MOX_IPopup::ActionOpenPopup(bool block, std::function<void()> onOpened) {
  if (!framePopup) return;
  if (isUseMrecSetting && isShowMrecPopup && AdManager::Ins) AdManager::Ins->ShowMREC(gameObject()->name());
  if (bgBlock) bgBlock->SetActive(block);
  EnsureGroup();
  StopAnimations();
  Engine::Transform* frame = framePopup->transform();
  frame->SetLocalScale(startLocalScale);
  canvasGroup->SetAlpha(startLocalScale.x);
  canvasGroup->SetInteractable(false);
  canvasGroup->SetBlocksRaycasts(true);
  framePopup->gameObject()->SetActive(true);
  Engine::Tweens::DOScale(*frame, endLocalScale, duration).SetEase(Engine::Ease::OutBounce).SetUpdate(true);
  Engine::Weak<MOX_IPopup> self(this);
  Engine::Tweens::DOFade(*canvasGroup, 1.f, duration)
      .SetEase(Engine::Ease::OutBounce)
      .SetUpdate(true)
      .OnComplete([self, onOpened] {
        MOX_IPopup* p = self.Get();
        if (!p) return;
        if (p->canvasGroup) p->canvasGroup->SetInteractable(true);
        p->isShow = true;
        if (p->walletLifted_) {
          p->walletLifted_ = false;
          MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
          if (hud && p->bgBlock && p->bgBlock->activeSelf()) hud->HighLightMoneyUI(p->bgBlock->transform());
        }
        if (onOpened) onOpened();
      });
}

void MOX_IPopup::ClosePopup() {
  walletLifted_ = false;
  if (!isShow) {
    // Not open yet: a request still waiting (or animating in) is withdrawn, so a window asked for
    // by a zone the player has already left never appears later.
    MOX_CanvasManager* hud = queue_.Get();
    if (hud && hud->IsQueued(this) && !closing_) {
      CloseImmediately();
      hud->DequeuePopup(this);
    }
    return;
  }
  isShow = false;
  HideMrec();
  if (Engine::Time::TimeScale() == 0.0) Engine::Time::SetTimeScale(1.0);
  if (bgBlock) bgBlock->SetActive(false);
  // A frame switched off by other code has nothing to animate: leave the queue now, so the
  // queue is never held by a window nobody sees.
  if (!framePopup || !framePopup->gameObject()->activeInHierarchy()) {
    if (MOX_CanvasManager* hud = queue_.Get()) hud->DequeuePopup(this);
    return;
  }
  EnsureGroup();
  StopAnimations();
  closing_ = true;
  canvasGroup->SetInteractable(false);
  canvasGroup->SetBlocksRaycasts(false);
  Engine::Transform* frame = framePopup->transform();
  Engine::Tweens::DOFade(*canvasGroup, startLocalScale.x, duration).SetEase(Engine::Ease::InBounce).SetUpdate(true);
  Engine::Weak<MOX_IPopup> self(this);
  Engine::Tweens::DOScale(*frame, startLocalScale, duration)
      .SetEase(Engine::Ease::InBounce)
      .SetUpdate(true)
      .OnComplete([self] {
        MOX_IPopup* p = self.Get();
        if (!p) return;
        p->closing_ = false;
        if (p->framePopup) p->framePopup->gameObject()->SetActive(false);
        if (MOX_CanvasManager* h = p->queue_.Get()) h->DequeuePopup(p);
      });
}

void MOX_IPopup::CloseImmediately() {
  // Also while the frame is still animating in or out: two windows must never share the screen.
  if (!isShow && !IsFrameShown()) return;
  isShow = false;
  closing_ = false;
  HideMrec();
  StopAnimations();
  if (canvasGroup) {
    canvasGroup->SetAlpha(0.f);
    canvasGroup->SetInteractable(false);
    canvasGroup->SetBlocksRaycasts(false);
  }
  // The wallet lifted over this window's cover would leave the screen with it: it goes back to
  // the HUD now and up over the cover again when the window returns.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
      hud && bgBlock && hud->moneyUI && hud->moneyUI->transform()->parent() == bgBlock->transform()) {
    hud->ResetMoneyUIParent();
    walletLifted_ = true;
  }
  if (bgBlock) bgBlock->SetActive(false);
  if (framePopup) framePopup->gameObject()->SetActive(false);
}

bool MOX_IPopup::IsInQueue() const {
  const MOX_CanvasManager* hud = queue_.Get();
  return hud && hud->IsQueued(this);
}

bool MOX_IPopup::IsFrameShown() const { return framePopup && framePopup->gameObject()->activeInHierarchy(); }

void MOX_IPopup::OnDisable() {
  // A popup whose object goes away must not hold the queue.
  if (MOX_CanvasManager* hud = queue_.Get(); hud && hud->IsQueued(this)) {
    isShow = false;
    hud->DequeuePopup(this);
  }
}
