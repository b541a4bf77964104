#include "UI/MOX_CanvasManager.h"

#include "Engine/Tween/Tween.h"

void MOX_CanvasManager::ShowRwFail() {
  if (isShowRwFail) return;
  if (!showRWFailGO) return;
  isShowRwFail = true;
  StartCoroutine(IeShowRwFail());
}

Engine::Routine MOX_CanvasManager::IeShowRwFail() {
  Engine::GameObject* notice = showRWFailGO;
  notice->SetActive(true);
  notice->transform()->SetLocalScale(glm::vec3(0.f));
  auto grow = Engine::Tweens::DOScale(*notice->transform(), 1.f, 0.5f);
  grow.SetEase(Engine::Ease::InQuad);
  co_await grow.WaitForCompletion();
  co_await Engine::WaitForSeconds{3.0};
  auto shrink = Engine::Tweens::DOScale(*notice->transform(), 0.f, 0.5f);
  shrink.SetEase(Engine::Ease::InQuad);
  co_await shrink.WaitForCompletion();
  notice->SetActive(false);
  isShowRwFail = false;
}
