/*
 * Turns ShowNotifyText events into a single on-screen line that hides itself. OnRZEvent copies the
 * event into the fields, ShowNotifyText applies them to the text, and a coroutine hides it after
 * the delay. isShow, showTween and hide_ belong to the notice on screen.
 */
#include "Event/UI/MOX_NotifyText.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Text.h"
#include "Event/EventRegister.h"

void MOX_NotifyText::Start() {
  EventRegister::RZEventStartListening<MOX_UIEvent>(this);
  if (notifyText) notifyText->gameObject()->SetActive(false);
  isShow = false;
}

void MOX_NotifyText::OnDestroy() {
  EventRegister::RZEventStopListening<MOX_UIEvent>(this);
  StopPulse();
  StopCoroutine(hide_);
}

void MOX_NotifyText::OnRZEvent(const MOX_UIEvent& e) {
  if (e.EventType != MOX_UIEventType::ShowNotifyText) return;
  if (e.E_Str.empty()) {
    Engine::Log::Error("notice: a notice with no text is not shown");
    return;
  }
  _textNotifyType = e.E_TextNotifyType;
  _notyfyStr = e.E_Str;
  _notifyEffectType = e.E_NotifyEffectType;
  _timeDelayTurnOff = e.E_TimeDelayOffNotify;
  _color = e.E_Color;
  ShowNotifyText();
}

void MOX_NotifyText::StopPulse() {
  showTween.Kill();
  showTween = {};
}

void MOX_NotifyText::ShowNotifyText() {
  if (!notifyText) return;
  // Without this the old timer would hide the new notice early: a 2 s notice replaced after 1.5 s
  // would take its successor down 0.5 s later.
  if (isShow) {
    StopPulse();
    StopCoroutine(hide_);
  }
  isShow = true;
  notifyText->SetText(_notyfyStr);
  notifyText->SetColor(_color);
  Engine::Transform* t = notifyText->transform();
  if (_notifyEffectType == MOX_NotifyEffectType::ScaleLoop) {
    // The pulse runs from 0.9 up to 1 in half a second and back again, without end.
    t->SetLocalScale(glm::vec3(0.9f));
    notifyText->gameObject()->SetActive(true);
    showTween = Engine::Tweens::DOScale(*t, 1.f, 0.5f);
    showTween.SetEase(Engine::Ease::InOutSine).SetLoops(-1, Engine::LoopType::Yoyo);
  } else {
    // An earlier pulse may have left the scale below 1.
    t->SetLocalScale(glm::vec3(1.f));
    notifyText->gameObject()->SetActive(true);
  }
  hide_ = StartCoroutine(Ie_DelayTurnOffNotify(_timeDelayTurnOff));
}

Engine::Routine MOX_NotifyText::Ie_DelayTurnOffNotify(float seconds) {
  co_await Engine::WaitForSeconds{seconds};
  if (notifyText) notifyText->gameObject()->SetActive(false);
  isShow = false;
}

std::string MOX_NotifyText::ShownText() const {
  return isShow && notifyText && notifyText->gameObject()->activeInHierarchy() ? notifyText->text() : std::string();
}
