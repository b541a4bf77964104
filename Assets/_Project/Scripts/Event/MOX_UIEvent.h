#pragma once
// MOX_UIEvent — the HUD events: show a short notice text, or add money to the wallet.
//
// Like MOX_InGameEvent, each raise writes only its own fields into the shared record `e` and sends a
// copy of the whole record: AddMoney leaves the notice fields as the last ShowNotifyText set them,
// so a listener reads only the fields of the event type it reacts to.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

#include "Event/MOX_NotifyEffectType.h"
#include "Event/MOX_TextNotifyType.h"
#include "Event/MOX_UIEventType.h"

struct MOX_UIEvent {
  MOX_UIEventType EventType = MOX_UIEventType::ShowNotifyText;
  std::string E_Str;  // the notice text
  MOX_TextNotifyType E_TextNotifyType = MOX_TextNotifyType::None;
  int64_t E_MoneyAdd = 0;  // money to add; negative subtracts
  MOX_NotifyEffectType E_NotifyEffectType = MOX_NotifyEffectType::None;
  float E_TimeDelayOffNotify = 2.0f;          // seconds the notice stays
  glm::vec4 E_Color{1.0f, 1.0f, 1.0f, 1.0f};  // notice colour, RGBA 0..1
  bool E_isPlaySound = false;                 // play the money sound with the wallet update

  /// The one shared record the raise operations fill and send.
  static MOX_UIEvent e;

  MOX_UIEvent() = default;
  MOX_UIEvent(MOX_UIEventType EventType, std::string E_str, MOX_TextNotifyType E_textNotifyType, int64_t moneyAdd,
              MOX_NotifyEffectType notifyEffectType, float timeDelayOffNotify, glm::vec4 color, bool isPlaySound);

  /// Shows a notice. A colour of transparent black (the default) means opaque white.
  static void ShowNotifyText(const std::string& str = "", MOX_TextNotifyType textNotifyType = MOX_TextNotifyType::None,
                             MOX_NotifyEffectType notifyEffectType = MOX_NotifyEffectType::None,
                             float timeDelayOffNotify = 2.0f, glm::vec4 notiColor = glm::vec4(0.0f));

  /// The only road by which money enters or leaves the wallet: gains pass a positive amount (as a
  /// rule with the sound), purchases the negated price without it.
  static void AddMoney(int64_t moneyAdd, bool isPlaySound);
};
