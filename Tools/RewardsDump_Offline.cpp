/*
 * Describes the offline-earnings and daily-reward windows as JSON objects. Both functions return
 * the full set of keys even without a HUD or popup, falling back to 0, -1, "none", false or null.
 * The two stored times of the offline part come straight from the preference store, so they do not
 * depend on the window.
 */
#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Storage/PrefStore.h"
#include "RewardsDump_Offline.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_NumberText.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_DailyRwPopup.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"

namespace StateDump {
namespace {

using Engine::Json::Value;

// A missing key and a text that does not parse both give null, so neither can be mistaken for a
// stored time of 0.
Value StoredSeconds(const std::string& key) {
  const auto& store = Engine::PrefStore::Instance();
  int64_t v = 0;
  if (!store.HasKey(key) || !MOX_NumberText::TryParseInt64(store.GetString(key), v)) return nullptr;
  return v;
}

}  // namespace

Value RewardsOffline() {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_OfflineRWPopup* p = hud ? hud->offlineRWPopup : nullptr;
  Value d = Value::object();
  d["amount"] = p ? p->rewardMoney : 0;
  d["secondsAway"] = p ? p->SecondsAway() : 0;
  d["claimed"] = p ? p->Claimed() : "none";
  d["open"] = p && p->isShow;
  d["lastQuit"] = StoredSeconds(MOX_ConstName::LAST_TIME);
  d["paidUntil"] = StoredSeconds(MOX_OfflineRWPopup::kKeyPaidUntil);
  return d;
}

Value RewardsDaily() {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_DailyRwPopup* p = hud ? hud->dailyRwPopup : nullptr;
  Value d = Value::object();
  d["day"] = p ? p->numDay : -1;
  d["collected"] = p ? p->numCollectDailyRW : -1;
  // canClaim alone is not enough: the reward counts as waiting only while it has not been claimed
  // either.
  d["waiting"] = p && p->canClaim && !p->Claimed();
  d["open"] = p && p->isShow;
  d["ticks"] = Value::array();
  if (p)
    for (int i = 0; i < MOX_DailyRwPopup::kDays; ++i)
      if (p->tickObjs[i] && p->tickObjs[i]->activeSelf()) d["ticks"].push_back(i);
  d["lastDate"] = p && !p->LastDate().empty() ? Value(p->LastDate()) : Value(nullptr);
  return d;
}

}  // namespace StateDump
