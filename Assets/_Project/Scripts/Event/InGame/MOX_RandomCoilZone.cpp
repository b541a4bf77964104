/*
 * Offers one gear the player does not own yet, picked by the gear shop, and hands it over for
 * watched advertisements. Start reads the settings, and IEStart settles which gear table fills the
 * labels. From then on StartCycle begins each cycle, at first and after a hand-over by GetCoil.
 * idItemCur names the current offer for the labels, the advertisement callback and the hand-over.
 * When the shop has nothing to offer, the cycle switches the circle off and ends.
 */
#include "Event/InGame/MOX_RandomCoilZone.h"

#include <fmt/format.h>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/WorldText.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_GearShopController.h"

namespace {
constexpr int kEntryDelay = 16;
constexpr int kEntryOfferSeconds = 22;
}  // namespace

void MOX_RandomCoilZone::Start() {
  if (interactive) interactive->SetAction([w = Engine::Weak<MOX_RandomCoilZone>(this)] {
      if (auto* z = w.Get()) z->ActionInteract();
    });
  if (AdManager::Ins && AdManager::Ins->IsOffAds()) {
    gameObject()->SetActive(false);
    return;
  }
  float delay = 0.f;
  // Read through a local, so timeDelayLoading keeps its default when the configuration gives no
  // value.
  if (RemoteConfigManager::TryGetFloat(kEntryDelay, delay)) timeDelayLoading = delay;
  int32_t seconds = 0;
  if (RemoteConfigManager::TryGetInt(kEntryOfferSeconds, seconds)) {
    if (seconds > 0) timeReduce = seconds;
    else Engine::Log::Errorf("coil gift: configuration entry {} ({}) is not a positive number of seconds; {} s stay",
                             kEntryOfferSeconds, seconds, timeReduce);
  }
  std::string text, why;
  if (RemoteConfigManager::TryGetString(MOX_GearShopController::kEntryGearTable, text) &&
      !MOX_GearTable::Read(text, listGearData, why))
    Engine::Log::Errorf("coil gift: configuration entry {} is refused: {}; the shop's gear table is used",
                        MOX_GearShopController::kEntryGearTable, why);
  StartCoroutine(IEStart());
}

Engine::Routine MOX_RandomCoilZone::IEStart() {
  // A scene without a HUD or a loading screen does not hold the circle back.
  co_await Engine::WaitUntil{[] {
    MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->Loading || !hud->Loading->activeSelf();
  }};
  co_await Engine::WaitForSeconds{0.2};
  // Without the configuration's table the circle shows what the shop sells.
  if (listGearData._list.empty() && gearShopController) {
    // The shop may still be waiting for its own data. The wait also ends if the shop pointer is
    // cleared, hence the second check after it.
    co_await Engine::WaitUntil{[this] { return !gearShopController || gearShopController->isGetData; }};
    if (gearShopController) listGearData = gearShopController->DataAllGear();
  }
  StartCycle();
}

void MOX_RandomCoilZone::StartCycle() {
  if (countdown_) StopCoroutine(countdown_);
  if (cycle_) StopCoroutine(cycle_);
  // The handle is cleared so that IECycle does not stop the same countdown again.
  countdown_ = {};
  cycle_ = StartCoroutine(IECycle());
}

Engine::Routine MOX_RandomCoilZone::IECycle() {
  for (;;) {
    // With no shop, or no gear left that the player lacks, there is nothing to count down for.
    if (!SetRandomCoil()) {
      gameObject()->SetActive(false);
      co_return;
    }
    // Each offer starts again from the full time, even if the old countdown has a tick left.
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = StartCoroutine(IEReduceTime(timeReduce));
    co_await Engine::WaitForSeconds{static_cast<double>(timeReduce)};
  }
}

Engine::Routine MOX_RandomCoilZone::IEReduceTime(int32_t time) {
  timeLeft = time;
  if (timeReduceText) timeReduceText->SetText(MOX_ConstName::ChangeIntToTime(timeLeft, false));
  while (timeLeft > 0) {
    co_await Engine::WaitForSeconds{1.0};
    --timeLeft;
    if (timeReduceText) timeReduceText->SetText(MOX_ConstName::ChangeIntToTime(timeLeft, false));
  }
}

// The pointer leads into listGearData, so it must not be kept past a change of the table. An index
// outside the table, -1 included, gives null.
const MOX_GearData* MOX_RandomCoilZone::Offer() const {
  if (idItemCur < 0 || static_cast<size_t>(idItemCur) >= listGearData._list.size()) return nullptr;
  return &listGearData._list[static_cast<size_t>(idItemCur)];
}

bool MOX_RandomCoilZone::SetRandomCoil() {
  const int32_t idx = gearShopController ? gearShopController->GetAnItemNotOwned() : -1;
  if (idx < 0) return false;
  if (objectCur) objectCur->SetActive(false);
  objectCur = nullptr;
  idItemCur = idx;
  // Displays are counted from the first coil: gear kFirstCoil + 2 shows objectSpawns[2]. An index
  // below kFirstCoil wraps to a huge size_t and fails the bounds check, so no display is switched
  // on.
  const size_t display = static_cast<size_t>(idx - MOX_GearShopController::kFirstCoil);
  if (display < objectSpawns.size() && objectSpawns[display]) {
    objectCur = objectSpawns[display];
    objectCur->SetActive(true);
  }
  const MOX_GearData* g = Offer();
  // The offer stands even without a table entry, with empty texts and a need of 0.
  if (!g) Engine::Log::Errorf("coil gift: gear {} is not in the circle's gear table", idx);
  if (nameCoil) nameCoil->SetText(g ? g->nameItem : "");
  if (functionText) functionText->SetText(g ? g->functionItem : "");
  numAdCur = 0;
  numAdNeed = g ? g->priceAd : 0;
  ShowCount();
  return true;
}

void MOX_RandomCoilZone::ShowCount() {
  if (!interactiveText) return;
  interactiveText->SetText(numAdNeed == 0 && numAdCur == 0 ? std::string("Get")
                                                           : fmt::format("({}/{})", numAdCur, numAdNeed));
}

// Unlike the brainrot circle, a need of 0 does not skip the advertisement: the hand-over waits for
// the callback.
void MOX_RandomCoilZone::ActionInteract() {
  ++interactCount;
  if (idItemCur < 0) return;
  if (!AdManager::Ins) {
    if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
    return;
  }
  const int32_t offered = idItemCur;
  AdManager::Ins->ShowRewardedVideo("Gift_coil_map", [w = Engine::Weak<MOX_RandomCoilZone>(this), offered](bool ok) {
    MOX_RandomCoilZone* z = w.Get();
    if (!z) return;
    if (!ok) {
      if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    if (z->idItemCur != offered) return;  // the offer changed while the advertisement played
    z->numAdCur += 1;
    z->ShowCount();
    const MOX_GearData* g = z->Offer();
    const std::string name = g ? g->nameItem : "";
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent(
          "ad_gift_coil_map", {{"coil_process", fmt::format("{}_({}/{})", name, z->numAdCur, z->numAdNeed)},
                               {"coil", name},
                               {"process", fmt::format("({}/{})", z->numAdCur, z->numAdNeed)}});
    MOX_AudioManagerGame::ResetIfPresent();
    // "Get" (a need of 0) takes the one advertisement just watched.
    if (z->numAdCur >= z->numAdNeed) z->GetCoil();
  });
}

// The shop gets the gear before the restart, because the new cycle asks it for a gear not owned.
void MOX_RandomCoilZone::GetCoil() {
  if (gearShopController && idItemCur >= 0) gearShopController->SetGetItemMap(idItemCur);
  StartCycle();
}

void MOX_RandomCoilZone::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || isContact) return;
  isContact = true;
  // Registers at the first entry. While the scene has no listener manager the id stays -1, and the
  // next entry tries again.
  if (idListener == -1 && MOX_ZoneListenerManager::Ins)
    idListener = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->randomCoilZones, this);
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::GiftCoil, timeDelayLoading, idListener);
}

void MOX_RandomCoilZone::OnTriggerExit(Engine::Collider* other) {
  // An exit without a counted entry sends nothing, so each stop request follows a start.
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || !isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::GiftCoil, idListener);
}
