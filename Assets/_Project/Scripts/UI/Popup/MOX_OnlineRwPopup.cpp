/*
 * Runs a repeating chain of kCount timed gifts. Start wires the buttons and launches SetupAllItem,
 * which lays the remote configuration over the built-in values, builds the tiles and hands over to
 * the endless loop in Ie_StartCountDownTime. That loop and the claim buttons meet in canClaim: the
 * loop sets it when a countdown ends and then waits, and GetReward clears it after paying and
 * moving idxItemCur to the next gift. With advertisements on, a claim passes through an ad
 * callback first, and claimWait_ holds off further claims meanwhile.
 */
#include "UI/Popup/MOX_OnlineRwPopup.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Button.h"
#include "Event/MOX_UIEvent.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_GiveBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

void Show(Engine::UI::Button* b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

// Clamps before narrowing, so a quantity of 3000000000 becomes 2147483647 instead of wrapping to a
// negative number of levels.
int32_t ToLevels(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
}

// A configured count that must not be negative (a negative one would take from the player).
void ReadCount(int entry, const char* what, int64_t& field) {
  // The field changes only when the entry can be read and is not negative; otherwise the value it
  // already had stays in force.
  int64_t v = 0;
  if (!RemoteConfigManager::TryGetLong(entry, v)) return;
  if (v < 0) {
    Engine::Log::Errorf("online rewards: entry {} ({}) is {}, below zero; keeping {}", entry, what, v, field);
    return;
  }
  field = v;
}

}  // namespace

void MOX_OnlineRwPopup::Start() {
  MOX_IPopup::Start();
  Engine::Weak<MOX_OnlineRwPopup> self(this);
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
    hud->clickOnlineRwBtn.Add([self] {
      // Opened from the HUD button, the window interrupts the popup on screen; opened by the
      // countdown, it takes its turn in the queue.
      if (MOX_OnlineRwPopup* p = self.Get()) p->ClickOnlineRWBtn(false, true);
    });
  // The shell's close button already closes the window.
  if (closeBtn && closeBtn != closeButton) closeBtn->onClick.Add([self] {
      if (MOX_OnlineRwPopup* p = self.Get()) p->ClickCloseBtn();
    });
  if (claimBtn) claimBtn->onClick.Add([self] {
      if (MOX_OnlineRwPopup* p = self.Get()) p->ClickClaimBtn();
    });
  if (claimX2Btn) claimX2Btn->onClick.Add([self] {
      if (MOX_OnlineRwPopup* p = self.Get()) p->ClickClaimX2Btn();
    });
  StartCoroutine(SetupAllItem());
}

// Item k of each list belongs to gift k. Bad items are skipped one by one, so the rest of the list
// still applies, and a short list leaves the later gifts on their built-in values.
void MOX_OnlineRwPopup::GetDataRemote() {
  bool ok = false;
  const auto kinds = RemoteConfigManager::GetLongItems(kEntryKinds, ok);
  if (ok) {
    if (kinds.size() > kCount)
      Engine::Log::Errorf("online rewards: entry {} lists {} kinds; the chain has {} gifts, the rest are left out",
                          kEntryKinds, kinds.size(), kCount);
    for (size_t k = 0; k < kinds.size() && k < kCount; ++k) {
      if (!kinds[k]) continue;  // an item that does not parse keeps its kind (its error line is written)
      // KindAt casts the stored number to the enum without a check, so the range has to be
      // enforced before it is stored.
      if (*kinds[k] < 0 || *kinds[k] > static_cast<int64_t>(MOX_OnlineRWType::luckyBlock)) {
        Engine::Log::Errorf("online rewards: entry {} item {} is kind {}, not 0 to 3; keeping kind {}", kEntryKinds, k,
                            *kinds[k], typeRWItem[k]);
        continue;
      }
      typeRWItem[k] = static_cast<int32_t>(*kinds[k]);
    }
  }
  const auto money = RemoteConfigManager::GetLongItems(kEntryQuantities, ok);
  if (ok) {
    if (money.size() > kCount)
      Engine::Log::Errorf("online rewards: entry {} lists {} sums; the chain has {} gifts, the rest are left out",
                          kEntryQuantities, money.size(), kCount);
    for (size_t k = 0; k < money.size() && k < kCount; ++k) {
      if (!money[k]) continue;
      if (*money[k] < 0) {
        Engine::Log::Errorf("online rewards: entry {} item {} is {}, below zero; keeping {}", kEntryQuantities, k,
                            *money[k], quantityData[k]);
        continue;
      }
      quantityData[k] = *money[k];
    }
  }
  ReadCount(kEntrySpeed, "speed levels", quantitySpeedAdd);
  ReadCount(kEntryBasePut, "base slots", quantityBasePutUnlock);
  ReadCount(kEntryLucky, "lucky blocks shown", quantityLuckyBlock);
  float capping = 0.f;
  if (RemoteConfigManager::TryGetFloat(kEntryCapping, capping)) {
    if (capping < 0.f || capping > kMaxCappingTime)
      Engine::Log::Errorf("online rewards: entry {} gives {} s of play per gift, not 0 to {}; keeping {}", kEntryCapping,
                          capping, kMaxCappingTime, cappingTime);
    else
      cappingTime = capping;
  }
  isGetData = true;
}

MOX_OnlineRWType MOX_OnlineRwPopup::KindAt(int k) const {
  return static_cast<MOX_OnlineRWType>(typeRWItem[static_cast<size_t>(k)]);
}

// Only money has a sum of its own for each gift; gifts of another kind share one configured
// quantity, wherever they stand in the chain.
int64_t MOX_OnlineRwPopup::QuantityAt(int k) const {
  switch (KindAt(k)) {
    case MOX_OnlineRWType::money: return quantityData[static_cast<size_t>(k)];
    case MOX_OnlineRWType::speedUp: return quantitySpeedAdd;
    case MOX_OnlineRWType::basePut: return quantityBasePutUnlock;
    default: return quantityLuckyBlock;
  }
}

Engine::Routine MOX_OnlineRwPopup::SetupAllItem() {
  // The loading screen waits for the configuration; without a configuration manager the chain
  // runs on its built-in values.
  co_await Engine::WaitUntil{[] { return !RemoteConfigManager::Ins || RemoteConfigManager::Ins->IsFetchComplete(); }};
  GetDataRemote();
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins && MOX_MapController::Ins->basePlayer; }};
  for (int k = 0; k < kCount; ++k) {
    MOX_OnlineRwItem* tile = MOX_PoolManager::Ins ? MOX_PoolManager::Ins->GetItemOnlineRW() : nullptr;
    if (!tile) continue;  // no tile recipe: the pool said so; the chain runs without pictures
    tile->SetupItem(KindAt(k), QuantityAt(k));
    tile->gameObject()->SetActive(true);
    listItem.push_back(tile);
  }
  co_await Engine::NextFrame{};
  StartCoroutine(Ie_StartCountDownTime());
}

// Null before the countdown has a valid index or when there are no tiles, so callers must test it.
// The chain itself advances by idxItemCur and does not need the tiles.
MOX_OnlineRwItem* MOX_OnlineRwPopup::Current() const {
  return idxItemCur >= 0 && static_cast<size_t>(idxItemCur) < listItem.size() ? listItem[static_cast<size_t>(idxItemCur)]
                                                                               : nullptr;
}

// Later tiles show the running countdown plus one full step for each gift between. With a step of
// 60, 25 s left and gift 1 current, tile 1 shows 25, tile 2 shows 85 and tile 3 shows 145. Tiles
// before the current one are left alone, so they keep their claimed text.
void MOX_OnlineRwPopup::ShowCountdown() {
  const int32_t step = static_cast<int32_t>(cappingTime);
  for (size_t i = static_cast<size_t>(std::max(idxItemCur, 0)); i < listItem.size(); ++i)
    if (listItem[i])
      listItem[i]->SetFooterText(
          MOX_ConstName::ChangeIntToTime(remaining_ + (static_cast<int32_t>(i) - idxItemCur) * step));
}

Engine::Routine MOX_OnlineRwPopup::Ie_StartCountDownTime() {
  // A scene without a tutorial manager counts as finished, so the countdown starts there at once.
  co_await Engine::WaitUntil{[] {
    const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
    return !tut || tut->completeShowTut;
  }};
  counting_ = true;
  // The cast drops fractions, so a configured 90.5 s counts as 90, the same step ShowCountdown
  // uses for the later tiles.
  remaining_ = static_cast<int32_t>(cappingTime);
  idxItemCur = 0;
  Engine::Weak<MOX_OnlineRwPopup> self(this);
  for (;;) {
    ShowCountdown();
    co_await Engine::WaitForSeconds{1.0};
    // Zero gets a second of its own on the footer: from 3 the loop shows 3, 2, 1 and 0, and the
    // gift is ready after four waits.
    if (remaining_ != 0) {
      --remaining_;
      continue;
    }
    // Ready one second after its footer showed "0".
    canClaim = true;
    if (MOX_OnlineRwItem* tile = Current()) {
      tile->SetFooterText("获取");
      tile->SetFooter(MOX_OnlineRwItem::kReady);
    }
    // An open window only needs its buttons switched, since the base would ignore another open
    // request. Otherwise the window announces the gift itself, once the player's isGet is false or
    // there is no player.
    if (isShow) {
      ShowButtons();
    } else {
      co_await Engine::WaitUntil{[] {
        const MOX_GameManager* gm = MOX_GameManager::Existing();
        const MOX_PlayerProcessing* player = gm ? gm->playerBehaviour : nullptr;
        return !player || !player->isGet;
      }};
      // Claimed meanwhile through the HUD button: nothing to announce.
      if (canClaim) ClickOnlineRWBtn(false, false);
    }
    // Refilled before the wait, so the first footer after the claim already shows a full countdown
    // for the next gift.
    remaining_ = static_cast<int32_t>(cappingTime);
    // Closing the window without claiming leaves canClaim set, so an unclaimed gift holds the
    // whole chain here until GetReward runs.
    co_await Engine::WaitUntil{[self] {
      const MOX_OnlineRwPopup* p = self.Get();
      return !p || !p->canClaim;
    }};
  }
}

// Has to run whenever canClaim may have changed since the buttons were last set, which is why both
// the countdown and ClickOnlineRWBtn call it. The doubled claim additionally needs advertisements.
void MOX_OnlineRwPopup::ShowButtons() {
  Show(closeBtn, !canClaim);
  Show(claimBtn, canClaim);
  Show(claimX2Btn, canClaim && !isOffAd);
}

void MOX_OnlineRwPopup::ClickOnlineRWBtn(bool isStopTime, bool isShowInterupt) {
  ShowButtons();
  std::function<void()> onOpen;
  // The pause is passed as the completion action, so it takes effect only when the open animation
  // ends; the base's ClosePopup sets a time scale of 0 back to 1.
  if (isStopTime) onOpen = [] { Engine::Time::SetTimeScale(0.0); };
  OpenPopup(true, isShowInterupt, std::move(onOpen));
}

void MOX_OnlineRwPopup::ClickCloseBtn() { ClosePopup(); }

bool MOX_OnlineRwPopup::ClaimPending() const { return AdManager::StillAwaited(claimWait_); }

void MOX_OnlineRwPopup::ClickClaimBtn() {
  if (!canClaim || ClaimPending()) return;
  // Kind and quantity are fixed before the ad starts and carried by the callback, so the player
  // receives the gift that was on offer at the click.
  const MOX_OnlineRWType kind = KindAt(idxItemCur);
  const int64_t quantity = QuantityAt(idxItemCur);
  if (isOffAd) return GetReward(kind, quantity);
  // Set before the ad call, because done resets it: were the callback to run at once, a later
  // assignment would leave the claim marked as pending.
  claimWait_ = AdManager::Awaited::interstitial;
  Engine::Weak<MOX_OnlineRwPopup> self(this);
  auto done = [self, kind, quantity](bool shown) {
    MOX_OnlineRwPopup* p = self.Get();
    if (!p) return;
    p->claimWait_ = AdManager::Awaited::nothing;
    // The gift is paid whether or not the interstitial appeared; the flag decides only the audio
    // reset and the analytics event.
    p->GetReward(kind, quantity);
    if (!shown) return;
    MOX_AudioManagerGame::ResetIfPresent();
    const std::string name = OnlineRWTypeName(kind);
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent("Claim_onlineRW", {{"type_quantity", fmt::format("{}_{}", name, quantity)},
                                                                 {"type", name},
                                                                 {"quantity", static_cast<double>(quantity)}});
  };
  // Without an ad manager the plain claim still pays, by way of the same callback.
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowFull(kPlacementClaim, done);
}

void MOX_OnlineRwPopup::ClickClaimX2Btn() {
  if (!canClaim || ClaimPending()) return;
  const MOX_OnlineRWType kind = KindAt(idxItemCur);
  // Doubling stops at the 64-bit maximum, since a signed overflow would be undefined. An ordinary
  // 500 becomes 1000.
  const int64_t quantity = QuantityAt(idxItemCur) > std::numeric_limits<int64_t>::max() / 2
                               ? std::numeric_limits<int64_t>::max()
                               : 2 * QuantityAt(idxItemCur);
  if (isOffAd) return GetReward(kind, quantity);
  claimWait_ = AdManager::Awaited::video;
  Engine::Weak<MOX_OnlineRwPopup> self(this);
  auto done = [self, kind, quantity](bool ok) {
    MOX_OnlineRwPopup* p = self.Get();
    if (!p) return;
    p->claimWait_ = AdManager::Awaited::nothing;
    // A failed video pays nothing and leaves canClaim set, so the same gift can still be claimed
    // with either button.
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    p->GetReward(kind, quantity);
    MOX_AudioManagerGame::ResetIfPresent();
    const std::string name = OnlineRWTypeName(kind);
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent("ClaimX2_onlineRW", {{"type_quantity", fmt::format("{}_{}", name, quantity)},
                                                                   {"type", name},
                                                                   {"quantity", static_cast<double>(quantity)}});
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowRewardedVideo(kPlacementClaimX2, done);
}

// The common end of both claims. It does not test canClaim itself, so callers must have done so;
// it pays first, then marks the tile, advances the chain and closes the window.
void MOX_OnlineRwPopup::GetReward(MOX_OnlineRWType type, int64_t quantity) {
  switch (type) {
    case MOX_OnlineRWType::money:
      MOX_UIEvent::AddMoney(quantity, true);
      break;
    case MOX_OnlineRWType::speedUp: {
      MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
      if (hud && hud->upSpeedPopup) hud->upSpeedPopup->AddSpeedFromOnlineRW(ToLevels(quantity));
      else Engine::Log::Error("online rewards: no speed window to add the speed levels to");
      break;
    }
    case MOX_OnlineRWType::basePut: {
      MOX_MapController* map = MOX_MapController::Ins;
      if (map && map->basePlayer) map->basePlayer->UnlockBasePutFromOnlineRW(ToLevels(quantity));
      else Engine::Log::Error("online rewards: no player base to open slots on");
      break;
    }
    case MOX_OnlineRWType::luckyBlock: {
      // One lucky block of the lowest rank, whatever the quantity shown.
      const MOX_MapController* map = MOX_MapController::Ins;
      // Keeps the lucky block with the smallest baseProductivity. The strict comparison lets the
      // first of equals stand: with 50, 20 and 20, the second entry is given.
      std::shared_ptr<MOX_BrainrotData> block;
      if (map)
        for (const auto& r : map->ListDataBrainrot().listBrainrot)
          if (r && r->typeBrainrot == MOX_TypeBrainrot::luckyBlock && (!block || r->baseProductivity < block->baseProductivity))
            block = r;
      if (block) MOX_GiveBrainrot::ToPlayer(*block, 0, "online rewards");
      else Engine::Log::Error("online rewards: the brainrot table holds no lucky block to give");
      break;
    }
  }
  claimed_.push_back(idxItemCur);
  // The tile has to be marked before idxItemCur moves on, because Current reads that index and
  // would otherwise return the next gift's tile.
  if (MOX_OnlineRwItem* tile = Current()) {
    tile->SetFooterText("已获取");
    tile->SetFooter(MOX_OnlineRwItem::kClaimed);
  }
  ++idxItemCur;
  ClosePopup();
  // After the last gift the chain starts over at gift 0. The tiles go back to the waiting footer
  // here, and ShowCountdown rewrites their texts on the loop's next pass.
  if (idxItemCur >= kCount) {
    idxItemCur = 0;
    for (MOX_OnlineRwItem* tile : listItem)
      if (tile) tile->SetFooter(MOX_OnlineRwItem::kWaiting);
  }
  // Releases the wait at the end of the countdown loop, which then counts for the gift idxItemCur
  // now points to.
  canClaim = false;
}
