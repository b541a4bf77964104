#pragma once
// MOX_MoneyUI — the HUD's wallet. `moneyCur` is the player's money; it changes only through the UI
// event AddMoney (MOX_UIEvent::AddMoney), handled here: add the signed amount, show it, store it
// under "Money". An amount of 0 is ignored. Reached as MOX_CanvasManager::Instance()->moneyUI.
#include <cstdint>

#include "Engine/Core/Object.h"
#include "Event/MOX_UIEvent.h"
#include "Event/RZEventListener.h"

namespace Engine::UI {
class Text;
}

class MOX_MoneyUI : public Engine::Component, public RZEventListener<MOX_UIEvent> {
 public:
  // ---- fields, in declaration order --------------------------------------------------------------
  Engine::UI::Text* moneyTMP = nullptr;            // scene: the wallet text
  Engine::UI::Text* productOneHourText = nullptr;  // scene: the per-hour offline earnings text
  int64_t moneyCur = 50;                           // the wallet; the stored money from start
  int64_t numberMoneyAdd = 0;                      // amount of the event being handled
  bool isPlaySound = true;                         // the event asks for the money sound

  /// Writes the wallet text and sets moneyCur.
  void ShowMoney(int64_t money);
  /// The per-hour offline earnings text for `value` money per hour.
  void SetProductOnHour(int64_t value);

  void OnRZEvent(const MOX_UIEvent& e) override;

 protected:
  void Start() override;
  void OnDestroy() override;
};
