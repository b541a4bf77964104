/*
 * Runs the delay ring as a coroutine that waits and a tween that draws, both lasting _timeDelay. A
 * start event stores the zone's type, delay and id and launches IE_Loading, which ends in RaiseIn.
 * An end event cancels both and goes to RaiseOut. The coroutine alone decides when the zone acts;
 * the tween just moves the arc, so a ring without a material still works.
 */
#include "Event/MOX_DelayEffectInZone.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Event/EventRegister.h"

namespace {
constexpr float kFullArc = 360.f;
}

void MOX_DelayEffectInZone::Start() {
  TakeMaterial();
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
}

void MOX_DelayEffectInZone::OnDestroy() {
  EventRegister::RZEventStopListening<MOX_InGameEvent>(this);
  // The tween's callbacks hold a raw pointer to this component, so it must not outlive it.
  loadingfillTween.Kill();
}

void MOX_DelayEffectInZone::TakeMaterial() {
  loadingMat = loadingSprite ? loadingSprite->material() : nullptr;
  if (!loadingMat) return;
  loadingMat->SetFloat("_Angle", 90.f);
  loadingMat->SetFloat("_Arc1", 0.f);
  loadingMat->SetFloat("_Arc2", kFullArc);
}

void MOX_DelayEffectInZone::SetArc(float degrees) {
  // Kept even without a material, because the tween reads its current value from here.
  fillAmount = degrees;
  if (loadingMat) loadingMat->SetFloat("_Arc2", degrees);
}

void MOX_DelayEffectInZone::OnRZEvent(const MOX_InGameEvent& e) {
  if (e.EventType == MOX_InGameEventType::StartShowLoadingZone) {
    if (isLoading) return;  // the first zone keeps the ring
    _type = e.E_ZoneType;
    _timeDelay = e.E_TimeDelay;
    _idListen = e.E_IdListener;
    isLoading = true;
    loadingRoutine_ = StartCoroutine(IE_Loading());
  } else if (e.EventType == MOX_InGameEventType::EndShowLoadingZone) {
    isLoading = false;
    // The type and id of the zone being left replace the stored ones, so RaiseOut reports that
    // zone and not the one that started the ring.
    _type = e.E_ZoneType;
    _idListen = e.E_IdListener;
    // Not running when the ring has already finished; IE_Loading has then hidden the ring itself.
    if (Engine::RoutineScheduler::IsRunning(loadingRoutine_)) {
      StopCoroutine(loadingRoutine_);
      if (loadingUI) loadingUI->SetActive(false);
    }
    loadingRoutine_ = {};
    loadingfillTween.Kill();
    SetArc(kFullArc);
    RaiseOut();
  }
}

Engine::Routine MOX_DelayEffectInZone::IE_Loading() {
  if (loadingUI) loadingUI->SetActive(true);
  loadingfillTween.Kill();
  // Must come before the tween, which reads its starting value from fillAmount. With a delay of 2
  // seconds the arc goes from 360 through 180 after 1 second to 0.
  SetArc(kFullArc);
  MOX_DelayEffectInZone* self = this;
  loadingfillTween = Engine::Tweens::To([self] { return self->fillAmount; }, [self](float v) { self->SetArc(v); },
                                        0.f, _timeDelay)
                         .SetEase(Engine::Ease::Linear)
                         .SetTarget(gameObject());
  co_await Engine::WaitForSeconds{_timeDelay};
  if (loadingUI) loadingUI->SetActive(false);
  // Both are reset before RaiseIn, so a start event sent in answer to the In-event is not dropped
  // as if a ring were still running.
  isLoading = false;
  loadingRoutine_ = {};
  RaiseIn();
}

void MOX_DelayEffectInZone::RaiseIn() {
  switch (_type) {
    case MOX_ZoneType::ItemZone: MOX_InGameEvent::InItemShopZone(); break;
    case MOX_ZoneType::SellZone: MOX_InGameEvent::InSellBrainrotZone(); break;
    case MOX_ZoneType::UpSpeedZone: MOX_InGameEvent::InUpSpeedZone(); break;
    case MOX_ZoneType::LuckyBlockZone: MOX_InGameEvent::InLuckyBlockZone(_idListen); break;
    case MOX_ZoneType::BasePutBrainrotZone: MOX_InGameEvent::InBasePutBrainrotZone(_idListen); break;
    case MOX_ZoneType::UnlockHeadEnterZone: MOX_InGameEvent::InUnlockHeadEnterZone(_idListen); break;
    case MOX_ZoneType::GiftBrainrot: MOX_InGameEvent::InGiftBrainrotZone(_idListen); break;
    case MOX_ZoneType::GiftCoil: MOX_InGameEvent::InGiftCoilZone(_idListen); break;
    case MOX_ZoneType::BrainrotStealZone: MOX_InGameEvent::InBrainrotStealZone(_idListen); break;
    default: break;  // coin, collect-all and teleport zones act at once and have no ring event
  }
}

// BasePutBrainrotZone and BrainrotStealZone have an In-event but no Out-event, so leaving them
// just resets the ring.
void MOX_DelayEffectInZone::RaiseOut() {
  switch (_type) {
    case MOX_ZoneType::ItemZone: MOX_InGameEvent::OutItemShopZone(); break;
    case MOX_ZoneType::SellZone: MOX_InGameEvent::OutSellBrainrotZone(); break;
    case MOX_ZoneType::UpSpeedZone: MOX_InGameEvent::OutUpSpeedZone(); break;
    case MOX_ZoneType::LuckyBlockZone: MOX_InGameEvent::OutLuckBlockZone(_idListen); break;
    case MOX_ZoneType::UnlockHeadEnterZone: MOX_InGameEvent::OutUnlockHeadEnterZone(_idListen); break;
    case MOX_ZoneType::GiftBrainrot: MOX_InGameEvent::OutGiftBrainrotZone(_idListen); break;
    case MOX_ZoneType::GiftCoil: MOX_InGameEvent::OutGiftCoilZone(); break;
    default: break;
  }
}

void MOX_DelayEffectInZone::ChangeLoadingTPS_FPS(bool isTPS) {
  const size_t i = isTPS ? 0 : 1;
  // Read before the swap, so a ring that is showing stays visible in the new view.
  const bool shown = loadingUI && loadingUI->activeSelf();
  if (loadingUI && loadingUI != loadings[i]) loadingUI->SetActive(false);
  loadingUI = loadings[i];
  loadingSprite = loadingSprites[i];
  if (loadingUI && shown) loadingUI->SetActive(true);
  // Sets the new material to a full arc. A running tween carries on with it, since SetArc looks up
  // loadingMat on each call and fillAmount is not touched here.
  TakeMaterial();
  if (!loadingUI || !loadingSprite) Engine::Log::Errorf("delay ring: no ring laid out for the {} view", isTPS ? "third-person" : "first-person");
}
