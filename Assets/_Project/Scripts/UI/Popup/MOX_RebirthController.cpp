/*
 * Fills the rebirth window from the stored stage and carries out a rebirth, paid or by video.
 * UpdateDataRebirth copies the stage's record, the wallet and the ownership marks into the window,
 * and CheckCanRebirth then judges from that copy, so a refresh has to come first. Rebirth and
 * RebirthNow both wait for an advertisement's answer when there is an ad manager, and both end in
 * Advance, which moves the stage and refreshes again. Beside this, a half-second loop compares the
 * live wallet with the last refreshed cost to drive the badge and the hint.
 */
#include "UI/Popup/MOX_RebirthController.h"

#include <fmt/format.h>

#include <algorithm>

#include "Ads/Scripts/AdManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Data/MOX_BrainrotVariant.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

constexpr int kTutorialRebirth = 13;

int64_t Wallet() {
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  return hud && hud->moneyUI ? hud->moneyUI->moneyCur : 0;  // no wallet, nothing to spend
}

void Show(Engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Gives null for an index past the end, so the scene's parallel lists may differ in length;
// callers test the result before use.
template <class T>
T* At(const std::vector<T*>& list, size_t i) {
  return i < list.size() ? list[i] : nullptr;
}

// Called after Advance, so the level logged is the stage just reached: a paid rebirth from stage 0
// gives the type_level "Normal_1".
void LogRebirth(const char* type) {
  if (!LogEventManager::Ins) return;
  const std::string level = std::to_string(MOX_SavePref::GetDataRebirth());
  LogEventManager::Ins->LogAnalyticsEvent("Rebirth", {{"type_level", fmt::format("{0}_{1}", type, level)},
                                                     {"type", std::string(type)},
                                                     {"level", level}});
}

}  // namespace

void MOX_RebirthController::Start() {
  MOX_IPopup::Start();
  Engine::Weak<MOX_RebirthController> self(this);
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) {
    hud->clickRebirthBtn.Add([self] {
      if (MOX_RebirthController* r = self.Get()) r->OnClickRebirthButton();
    });
    iconNoti = hud->iconNotiRebirth;
    tutRebirth = hud->tutRebirth;
    if (!gearShopController) gearShopController = hud->gearShopPopup;
  }
  if (rebirthButton) rebirthButton->onClick.Add([self] {
      if (MOX_RebirthController* r = self.Get()) r->Rebirth();
    });
  if (rebirthNowButton) rebirthNowButton->onClick.Add([self] {
      if (MOX_RebirthController* r = self.Get()) r->RebirthNow();
    });
  if (closeButton) closeButton->onClick.Add([self] {
      if (MOX_RebirthController* r = self.Get()) r->OnClickCloseRebirthPopup();
    });
  Show(rebirthNowGroup, !isOffAd);
  StartCoroutine(Ie_WaitData());
}

// Clearing notiRunning_ ends the badge loop at its next check and lets the next UpdateDataRebirth
// start a new one.
void MOX_RebirthController::OnDisable() {
  notiRunning_ = false;
  tutRunning_ = false;
  MOX_IPopup::OnDisable();
}

Engine::Routine MOX_RebirthController::Ie_WaitData() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins != nullptr; }};
  // Also passes when the map controller has gone; UpdateDataRebirth then works from an empty
  // record.
  co_await Engine::WaitUntil{[] { return !MOX_MapController::Ins || MOX_MapController::Ins->basePlayer; }};
  co_await Engine::WaitUntil{[] { return MOX_InventoryItemController::Existing() != nullptr; }};
  inventoryItemController = MOX_InventoryItemController::Existing();
  UpdateDataRebirth();
}

// The stage is a zero-based row index, and a negative one counts as 0. With five rows, stage 3
// gives 4 < 5 and may advance; stage 4 gives 5 < 5 and is the last.
bool MOX_RebirthController::HasNextStage() const {
  const MOX_MapController* map = MOX_MapController::Ins;
  return map && static_cast<size_t>(std::max(MOX_SavePref::GetDataRebirth(), 0)) + 1 < map->listDataRebirth.listDataRebirth.size();
}

bool MOX_RebirthController::RequirementOwned(int32_t id) const {
  const MOX_MapController* map = MOX_MapController::Ins;
  const MOX_InventoryItemController* inventory = inventoryItemController ? inventoryItemController : MOX_InventoryItemController::Existing();
  return (inventory && inventory->CheckHaveBrainrot(id)) || (map && map->basePlayer && map->basePlayer->CheckHaveBrainrotId(id));
}

// Clamps the stage to the table, so a stored stage of 7 with five rows reads row 4. A missing or
// empty table gives 0.
int64_t MOX_RebirthController::NextCost() const {
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map || map->listDataRebirth.listDataRebirth.empty()) return 0;
  const auto& rows = map->listDataRebirth.listDataRebirth;
  return rows[std::clamp<int32_t>(MOX_SavePref::GetDataRebirth(), 0, static_cast<int32_t>(rows.size()) - 1)].moneyRequire;
}

bool MOX_RebirthController::CanRebirthNow() const {
  if (!HasNextStage() || Wallet() < NextCost()) return false;
  const auto& rows = MOX_MapController::Ins->listDataRebirth.listDataRebirth;
  const auto& need = rows[std::max(MOX_SavePref::GetDataRebirth(), 0)].indexBrainrotNeed;
  // As the window judges it: only the requirements it has rows for count.
  for (size_t k = 0; k < need.size() && k < requireItems.size(); ++k)
    if (!RequirementOwned(need[k])) return false;
  return true;
}

// Hides every row before showing the ones this stage uses. CheckCanRebirth counts a visible row
// with a visible cross as missing, so a row left over from an earlier stage could block the
// button.
void MOX_RebirthController::UpdateDataRebirth() {
  MOX_MapController* map = MOX_MapController::Ins;
  data = map ? map->GetDataBuild() : MOX_DataRebirth{};
  for (Engine::GameObject* row : rewardItems) Show(row, false);
  for (Engine::GameObject* row : requireItems) Show(row, false);

  // Rewards: the multiplier, then the gear this stage's rebirth unlocks that is still locked.
  Show(At(rewardItems, 0), true);
  // The multiplier the rebirth reaches: the next stage's (this stage's own is already in force).
  float nextMulti = data.multi;
  if (map && HasNextStage()) nextMulti = map->listDataRebirth.listDataRebirth[MOX_SavePref::GetDataRebirth() + 1].multi;
  if (Engine::UI::Text* t = At(rewardItemTexts, 0)) t->SetText(fmt::format("x {0}", nextMulti));
  // Row 0 is taken by the multiplier, so gear k goes to row k + 1; with three rows, two gears fit
  // at most.
  for (size_t k = 0; k < data.indexItemUnlock.size() && k + 1 < rewardItems.size(); ++k) {
    const int32_t gear = data.indexItemUnlock[k];
    if (gearShopController && gearShopController->CheckHaveItem(gear)) break;
    Show(rewardItems[k + 1], true);
    if (!inventoryItemController) continue;
    if (Engine::UI::Image* icon = At(rewardItemImages, k + 1)) icon->SetSprite(inventoryItemController->GetGearSpriteAtIndex(gear));
    const auto& items = inventoryItemController->dataItemGear.priorities;
    if (Engine::UI::Text* t = At(rewardItemTexts, k + 1))
      t->SetText(gear >= 0 && static_cast<size_t>(gear) < items.size() ? items[gear].name : "");
  }

  // Money.
  moneyCur = Wallet();
  moneyRequire = data.moneyRequire;
  if (fillMoney) {
    // A cost of 0 shows a full bar and avoids a division by zero. 250 of 1000 gives 0.25, and 1500
    // of 1000 is clamped to 1.
    const float fill = moneyRequire > 0 ? static_cast<float>(moneyCur) / static_cast<float>(moneyRequire) : 1.f;
    fillMoney->SetFillAmount(std::clamp(fill, 0.f, 1.f));
  }
  if (fillMoneyText)
    fillMoneyText->SetText(MOX_ConstName::NumberToWords(moneyCur) + " / " + MOX_ConstName::NumberToWords(moneyRequire));

  // Requirements: owned when in the inventory or on a slot of the player's base.
  for (size_t k = 0; k < data.indexBrainrotNeed.size() && k < requireItems.size(); ++k) {
    const int32_t id = data.indexBrainrotNeed[k];
    Show(requireItems[k], true);
    if (Engine::UI::Image* icon = At(requireImages, k); icon && inventoryItemController)
      icon->SetSprite(inventoryItemController->GetBrainrotSpriteAtIndex(id));
    int32_t variant = 0;
    if (map && id >= 0 && static_cast<size_t>(id) < map->listDataBrainrot.listBrainrot.size())
      if (const auto& record = map->listDataBrainrot.listBrainrot[id]) variant = record->typeVariant;
    if (MOX_ChangeColorSprite* tint = At(requireImageChangeSprites, k))
      tint->SetColor(MOX_BrainrotVariant::GetUITint(variant), MOX_BrainrotVariant::IsRainbow(variant));
    // The cross is more than decoration: CheckCanRebirth reads it, so the marks must be set before
    // the button's state is worked out below.
    const bool owned = RequirementOwned(id);
    Show(At(requireItemTick, k), owned);
    Show(At(requireItemCross, k), !owned);
  }
  if (rebirthButton) {
    const bool can = CheckCanRebirth();
    rebirthButton->SetInteractable(can);
    // A button that cannot be pressed looks faded.
    if (auto* image = rebirthButton->gameObject()->GetComponent<Engine::UI::Image>()) {
      glm::vec4 c = image->color();
      c.a = can ? 1.f : 0.45f;
      image->SetColor(c);
    }
  }
  if (!notiRunning_) {
    notiRunning_ = true;
    StartCoroutine(Ie_CheckNoti());
  }
}

// Relies on moneyCur, moneyRequire and the crosses of the last refresh, not on live data;
// CanRebirthNow is the fresh counterpart. A row without a cross object never blocks.
bool MOX_RebirthController::CheckCanRebirth() const {
  if (!HasNextStage()) return false;
  if (moneyCur < moneyRequire) return false;
  for (size_t k = 0; k < requireItems.size() && k < requireItemCross.size(); ++k)
    if (requireItems[k] && requireItems[k]->activeSelf() && requireItemCross[k] && requireItemCross[k]->activeSelf())
      return false;
  return true;
}

Engine::Routine MOX_RebirthController::Ie_CheckNoti() {
  while (notiRunning_) {
    // The wallet is read live but the cost dates from the last refresh, which Advance repeats
    // after each stage change. At the last stage the badge stays off.
    IsHaveNoti(HasNextStage() && Wallet() >= moneyRequire);
    co_await Engine::WaitForSeconds{0.5};
  }
}

// The badge loop calls this twice a second, so tutRunning_ stays true even after Ie_ShowTut has
// ended: the hint starts once per spell of enough money and, when Rebirth hides it, does not
// return on the next tick. Losing the money or leaving stage 0 stops a pending wait and resets
// this.
void MOX_RebirthController::IsHaveNoti(bool value) {
  isHaveNoti = value;
  Show(iconNoti, value);
  if (!value || MOX_SavePref::GetDataRebirth() > 0) {
    if (tutRunning_) {
      StopCoroutine(tutRoutine_);
      tutRunning_ = false;
    }
    Show(tutRebirth, false);
    return;
  }
  if (!tutRunning_) {
    tutRunning_ = true;
    tutRoutine_ = StartCoroutine(Ie_ShowTut());
  }
}

Engine::Routine MOX_RebirthController::Ie_ShowTut() {
  co_await Engine::WaitUntil{[] {
    MOX_GameManager* gm = MOX_GameManager::Existing();
    return !gm || !gm->playerBehaviour || !gm->playerBehaviour->isGet;
  }};
  Show(tutRebirth, true);
}

void MOX_RebirthController::OnClickRebirthButton() {
  UpdateDataRebirth();
  OpenPopup(true, true);
}

void MOX_RebirthController::OnClickCloseRebirthPopup() { ClosePopup(); }

// The stage has to move before UpdateDataRebirth and the gear shop look at it, or both would still
// work from the old one. A cost of 0 skips the money event.
void MOX_RebirthController::Advance(int64_t cost) {
  // Every way of performing a rebirth passes the speed-or-rebirth lesson.
  if (MOX_TutorialManager* tut = MOX_TutorialManager::Existing()) tut->CompleteAndNextIfShowing(kTutorialRebirth);
  if (MOX_MapController* map = MOX_MapController::Ins) map->SetDataRebirth();
  if (cost > 0) MOX_UIEvent::AddMoney(-cost, false);
  UpdateDataRebirth();
  if (gearShopController) gearShopController->SetItemRebirthUnlock();
  ClosePopup();
}

void MOX_RebirthController::Rebirth() {
  Show(tutRebirth, false);
  // The wallet may have changed since the last refresh: look again before paying.
  moneyCur = Wallet();
  if (!CheckCanRebirth()) return;
  // Copied now because a refresh during the advertisement could change moneyRequire.
  const int64_t cost = moneyRequire;
  if (!AdManager::Ins) {
    Advance(cost);
    return;
  }
  Engine::Weak<MOX_RebirthController> self(this);
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  // The rebirth goes through whether or not the interstitial was shown; the flag only decides the
  // audio reset. If stage 2 was captured and another rebirth has made it 3, the answer is dropped
  // without payment.
  AdManager::Ins->ShowFull("Rebirth", [self, cost, stage](bool shown) {
    MOX_RebirthController* r = self.Get();
    // One rebirth per request, and only while the cost is still in the wallet.
    if (!r || MOX_SavePref::GetDataRebirth() != stage || Wallet() < cost) return;
    r->Advance(cost);
    if (shown) MOX_AudioManagerGame::ResetIfPresent();
    LogRebirth("Normal");
  });
}

// With an ad manager, advances only once the video reports success; on failure the notice shows
// and the window stays open. Without one it advances at once.
void MOX_RebirthController::RebirthNow() {
  Show(tutRebirth, false);
  if (!HasNextStage()) return;
  if (!AdManager::Ins) {
    Advance(0);
    return;
  }
  Engine::Weak<MOX_RebirthController> self(this);
  AdManager::Ins->ShowRewardedVideo("Rebirth", [self](bool ok) {
    MOX_RebirthController* r = self.Get();
    if (!r) return;
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    r->Advance(0);
    MOX_AudioManagerGame::ResetIfPresent();
    LogRebirth("Rebirth Now");
  });
}

// Without a button, all four values are 0.
glm::vec4 MOX_RebirthController::GetRectButonRebirth() const {
  if (!rebirthButton) return glm::vec4(0.f);
  const auto* rt = rebirthButton->gameObject()->GetComponent<Engine::UI::RectTransform>();
  const Engine::UI::ScreenRect r = Engine::UI::Canvas::ScreenRectOf(rt);
  return {r.min.x, r.min.y, r.max.x, r.max.y};
}
