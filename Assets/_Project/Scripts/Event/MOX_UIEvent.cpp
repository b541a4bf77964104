/*
 * Fills the shared HUD record and sends it over the event bus, either as a notice or as a change
 * of money. Nothing is drawn and no balance is changed here; that is up to the listeners.
 */
#include "Event/MOX_UIEvent.h"

#include <glm/geometric.hpp>
#include <utility>

#include "Event/RZEventManager.h"

MOX_UIEvent MOX_UIEvent::e{MOX_UIEventType::ShowNotifyText, "", MOX_TextNotifyType::None, 0,
                           MOX_NotifyEffectType::None, 2.0f, glm::vec4(1.0f), false};

MOX_UIEvent::MOX_UIEvent(MOX_UIEventType EventType, std::string E_str, MOX_TextNotifyType E_textNotifyType,
                         int64_t moneyAdd, MOX_NotifyEffectType notifyEffectType, float timeDelayOffNotify,
                         glm::vec4 color, bool isPlaySound)
    : EventType(EventType),
      E_Str(std::move(E_str)),
      E_TextNotifyType(E_textNotifyType),
      E_MoneyAdd(moneyAdd),
      E_NotifyEffectType(notifyEffectType),
      E_TimeDelayOffNotify(timeDelayOffNotify),
      E_Color(color),
      E_isPlaySound(isPlaySound) {}

// The colour test sums the squares of all four channels, alpha included. Opaque black (0, 0, 0, 1)
// gives 1 and is kept, while (0, 0, 0, 0) gives 0 and turns white.
void MOX_UIEvent::ShowNotifyText(const std::string& str, MOX_TextNotifyType textNotifyType,
                                 MOX_NotifyEffectType notifyEffectType, float timeDelayOffNotify, glm::vec4 notiColor) {
  // Transparent black stands for "no colour given".
  if (glm::dot(notiColor, notiColor) < 1e-10f) notiColor = glm::vec4(1.0f);
  e.E_Str = str;
  e.E_TextNotifyType = textNotifyType;
  e.E_NotifyEffectType = notifyEffectType;
  e.E_TimeDelayOffNotify = timeDelayOffNotify;
  e.E_Color = notiColor;
  // E_MoneyAdd still holds the last amount, so a listener that skipped the type check would add it
  // again.
  e.EventType = MOX_UIEventType::ShowNotifyText;
  RZEventManager::TriggerEvent<MOX_UIEvent>(e);
}

void MOX_UIEvent::AddMoney(int64_t moneyAdd, bool isPlaySound) {
  e.E_MoneyAdd = moneyAdd;
  e.E_isPlaySound = isPlaySound;
  e.EventType = MOX_UIEventType::AddMoney;
  RZEventManager::TriggerEvent<MOX_UIEvent>(e);
}
