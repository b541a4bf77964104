/*
 * Builds two JSON objects for the state dump from the saved preferences and, when the HUD has
 * them, from its popups.
 */
#include "DumpProgress.h"

#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace StateDump {

Engine::Json::Value Speed() {
  Engine::Json::Value s = Engine::Json::Value::object();
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_UpSpeedPopup* popup = hud ? hud->upSpeedPopup : nullptr;
  // The HUD or its popup may be absent. The level then comes from the saved value, while the
  // price, which is asked of the popup, becomes null.
  const int32_t level = popup ? popup->SpeedCur() : MOX_SavePref::GetSpeedCur();
  s["level"] = level;
  s["price"] = popup ? Engine::Json::Value(popup->GetPrice1Up(level)) : Engine::Json::Value(nullptr);
  return s;
}

Engine::Json::Value Rebirth() {
  Engine::Json::Value r = Engine::Json::Value::object();
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_RebirthController* popup = hud ? hud->rebirthPopup : nullptr;
  r["stage"] = MOX_SavePref::GetDataRebirth();
  r["nextCost"] = popup ? Engine::Json::Value(popup->NextCost()) : Engine::Json::Value(nullptr);
  // The test on `popup` comes first, so without one this is false and nothing is called.
  r["can"] = popup && popup->CanRebirthNow();
  return r;
}

}  // namespace StateDump
