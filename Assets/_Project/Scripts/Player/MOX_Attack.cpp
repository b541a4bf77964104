/*
 * Turns a button click into a slap and gates the next one. Start hands the hand its owner and
 * subscribes Attack to the HUD button; Attack sets isAttack, and either a fill tween or a plain
 * coroutine clears it after the cool-down. isAttack says nothing about the hit window.
 */
#include "Player/MOX_Attack.h"

#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Player/MOX_CharacterController.h"
#include "Player/MOX_HandAttack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"

void MOX_Attack::Start() {
  if (handAttack) handAttack->SetUpData(GetComponent<MOX_CharacterController>());
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
    clickId_ = hud->clickAttackBtn.Add([this] { Attack(); });
    attackReduceFill = hud->attackReduceFill;
  }
}

void MOX_Attack::OnDestroy() {
  // Zero stands for no subscription, as when Start found no HUD.
  if (clickId_ == 0) return;
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) hud->clickAttackBtn.Remove(clickId_);
  clickId_ = 0;
}

void MOX_Attack::Attack() {
  if (!canAttack || isAttack) return;
  if (anim) {
    anim->SetLayer(MOX_PlayerAnimationHandle::kLayerAttack, true);
    anim->SetTrigger(MOX_ConstName::attack);
  }
  isAttack = true;
  if (!attackReduceFill) {
    // Without the HUD's fill the cool-down still runs.
    StartCoroutine([](MOX_Attack* self) -> Engine::Routine {
      co_await Engine::WaitForSeconds{self->timeDelayAttack};
      self->isAttack = false;
    }(this));
    return;
  }
  // The callback keeps this local copy, so it hides the image it started with even if
  // attackReduceFill changes meanwhile.
  Engine::UI::Image* fill = attackReduceFill;
  fill->gameObject()->SetActive(true);
  fill->SetFillAmount(1.f);
  Engine::Tweens::DOFillAmount(*fill, 0.f, timeDelayAttack)
      .SetEase(Engine::Ease::Linear)
      .OnComplete([this, fill] {
        fill->gameObject()->SetActive(false);
        isAttack = false;
      });
}

void MOX_Attack::ChangeModelAttack(int32_t id) {
  if (!itemHandAttack) return;
  if (id < 0) {
    itemHandAttack->SetActive(false);
    return;
  }
  itemHandAttack->SetActive(true);
  // An id past the end leaves the holder shown with all its models off.
  for (size_t i = 0; i < attackObj.size(); ++i)
    if (attackObj[i]) attackObj[i]->SetActive(static_cast<int32_t>(i) == id);
}
