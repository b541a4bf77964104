/*
 * Keeps the wallet amount in memory, on screen and in storage in step. Start registers on the
 * event bus and loads the stored amount; from then on an AddMoney event is added to moneyCur,
 * shown and saved, until OnDestroy unregisters.
 */
#include "Event/UI/MOX_MoneyUI.h"

#include <limits>

#include "Engine/UI/Text.h"
#include "Event/EventRegister.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "GamePlay/MOX_AudioManagerGame.h"

void MOX_MoneyUI::Start() {
  EventRegister::RZEventStartListening<MOX_UIEvent>(this);
  ShowMoney(MOX_SavePref::GetMoney());
}

void MOX_MoneyUI::OnDestroy() { EventRegister::RZEventStopListening<MOX_UIEvent>(this); }

void MOX_MoneyUI::ShowMoney(int64_t money) {
  // Set even without a text to write to. Nothing is saved here; saving is left to OnRZEvent.
  moneyCur = money;
  if (moneyTMP) moneyTMP->SetText(MOX_ConstName::NumberToWords(money));
}

void MOX_MoneyUI::OnRZEvent(const MOX_UIEvent& e) {
  if (e.EventType != MOX_UIEventType::AddMoney) return;
  numberMoneyAdd = e.E_MoneyAdd;
  isPlaySound = e.E_isPlaySound;
  if (numberMoneyAdd == 0) return;
  if (isPlaySound) MOX_AudioManagerGame::Play(MOX_ConstName::SFX_Sell_Buy);
  // A wallet at the 64-bit edge stays at the edge instead of overflowing.
  int64_t sum = 0;
  // The amount is signed and there is no floor at zero: 50 with an amount of -80 gives -30.
  if (__builtin_add_overflow(moneyCur, numberMoneyAdd, &sum))
    sum = numberMoneyAdd > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  moneyCur = sum;
  if (moneyTMP) moneyTMP->SetText(MOX_ConstName::NumberToWords(moneyCur));
  MOX_SavePref::SaveMoney(moneyCur);
}

void MOX_MoneyUI::SetProductOnHour(int64_t value) {
  if (!productOneHourText) return;
  productOneHourText->SetText("<size=35><color=#FFFFFF>赚取</color></size> <size=40><color=#00FF00>" +
                              MOX_ConstName::NumberToWords(value) +
                              "/h</color></size> <size=35><color=#FFFFFF>离线</color></size>");
}
