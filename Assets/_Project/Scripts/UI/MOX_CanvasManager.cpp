#include "UI/MOX_CanvasManager.h"

#include <algorithm>

#include "Engine/Tween/Tween.h"
#include "UI/Popup/MOX_IPopup.h"

void MOX_CanvasManager::DropDeadPopups() {
  std::erase_if(queuePopup, [](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == nullptr; });
}

bool MOX_CanvasManager::IsQueued(const MOX_IPopup* popup) const {
  return popup && std::any_of(queuePopup.begin(), queuePopup.end(),
                              [popup](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == popup; });
}

MOX_IPopup* MOX_CanvasManager::HeadPopup() const {
  for (const auto& p : queuePopup)
    if (MOX_IPopup* alive = p.Get()) return alive;
  return nullptr;
}

void MOX_CanvasManager::EnqueuePopup(MOX_IPopup* popup, bool isInterrupt) {
  if (!popup || IsQueued(popup)) return;
  DropDeadPopups();
  if (!isInterrupt) {
    queuePopup.push_back(popup);
  } else {
    if (MOX_IPopup* shown = HeadPopup()) {
      // A popup already on its way out is done with: it does not come back after the newcomer.
      const bool wasClosing = shown->IsClosing();
      shown->CloseImmediately();
      if (wasClosing) queuePopup.pop_front();
    }
    queuePopup.push_front(popup);
    isProcessing = false;
  }
  TryShowNextPopup();
}

void MOX_CanvasManager::TryShowNextPopup() {
  DropDeadPopups();
  if (isProcessing || queuePopup.empty()) return;
  isProcessing = true;
  MOX_IPopup* head = HeadPopup();
  if (queuePopup.size() == 1) head->OpenPopupQueue();
  else StartCoroutine(Ie_DelayShowNextPopup(head));
}

Engine::Routine MOX_CanvasManager::Ie_DelayShowNextPopup(Engine::Weak<MOX_IPopup> nextPopup) {
  co_await Engine::WaitForSeconds{0.5};
  MOX_IPopup* next = nextPopup.Get();
  // The queue may have moved on while we waited (an interrupt, or the popup went away).
  if (!next || HeadPopup() != next || !isProcessing) co_return;
  next->OpenPopupQueue();
}

void MOX_CanvasManager::DequeuePopup(MOX_IPopup* popup) {
  DropDeadPopups();
  if (queuePopup.empty()) return;
  if (queuePopup.front().Get() == popup) queuePopup.pop_front();
  else std::erase_if(queuePopup, [popup](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == popup; });
  isProcessing = false;
  TryShowNextPopup();
}

void MOX_CanvasManager::OnStoreSpace(Engine::PrefStore::Space space) {
  if (space != Engine::PrefStore::Space::ReserveUsed) return;
  // Once in a run at most.
  if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowDiskFull();
}

void MOX_CanvasManager::ShowRwFail() {
  if (isShowRwFail) return;
  if (!showRWFailGO) return;
  isShowRwFail = true;
  StartCoroutine(IePopNotice(showRWFailGO, 3.0, &isShowRwFail));
}

void MOX_CanvasManager::ShowDiskFull() {
  if (isShowDiskFull || !diskFullGO || !gameObject()->activeInHierarchy()) return;
  isShowDiskFull = true;
  StartCoroutine(IePopNotice(diskFullGO, 6.0, &isShowDiskFull));
}

// Grow over 0.5 s, stay `seconds`, shrink over 0.5 s.
Engine::Routine MOX_CanvasManager::IePopNotice(Engine::GameObject* notice, double seconds, bool* showing) {
  notice->SetActive(true);
  notice->transform()->SetLocalScale(glm::vec3(0.f));
  auto grow = Engine::Tweens::DOScale(*notice->transform(), 1.f, 0.5f);
  grow.SetEase(Engine::Ease::InQuad);
  co_await grow.WaitForCompletion();
  co_await Engine::WaitForSeconds{seconds};
  auto shrink = Engine::Tweens::DOScale(*notice->transform(), 0.f, 0.5f);
  shrink.SetEase(Engine::Ease::InQuad);
  co_await shrink.WaitForCompletion();
  notice->SetActive(false);
  *showing = false;
}
