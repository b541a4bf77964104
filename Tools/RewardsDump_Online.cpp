/*
 * Reports the online gift chain and the break-time offer from their popups, both reached through
 * the canvas manager. Each function gives null when the canvas manager or its popup is missing, so
 * later lines can use the popup without further checks.
 */
#include "RewardsDump_Online.h"

#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"

namespace StateDump {

Engine::Json::Value RewardsOnline() {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_OnlineRwPopup* p = hud ? hud->onlineRwPopup : nullptr;
  if (!p) return nullptr;
  Engine::Json::Value o = Engine::Json::Value::object();
  o["index"] = p->idxItemCur;
  o["countdown"] = p->Remaining();
  o["ready"] = p->canClaim;
  o["counting"] = p->Counting();
  o["kinds"] = Engine::Json::Value::array();
  o["quantities"] = Engine::Json::Value::array();
  // One loop fills both lists, so entry k of `kinds` belongs to entry k of `quantities`; the
  // popup's two arrays must hold at least kCount entries.
  for (int k = 0; k < MOX_OnlineRwPopup::kCount; ++k) {
    o["kinds"].push_back(p->typeRWItem[static_cast<size_t>(k)]);
    o["quantities"].push_back(p->quantityData[static_cast<size_t>(k)]);
  }
  o["claimed"] = Engine::Json::Value::array();
  for (int32_t i : p->Claimed()) o["claimed"].push_back(i);
  o["open"] = p->isShow;
  return o;
}

Engine::Json::Value RewardsBreakTime() {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_BreakTimePopup* p = hud ? hud->breakTimePopup : nullptr;
  if (!p) return nullptr;
  Engine::Json::Value o = Engine::Json::Value::object();
  o["waiting"] = p->Waiting();
  o["countdown"] = p->Countdown();
  o["open"] = p->isShow;
  o["money"] = p->moneyGet;
  o["shown"] = p->Shown();
  return o;
}

}  // namespace StateDump
