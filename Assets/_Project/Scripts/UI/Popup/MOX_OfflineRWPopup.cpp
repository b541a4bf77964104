/*
 * Turns the time since the last quit into a single money offer. Start wires the buttons and calls
 * Setup, which measures the absence and, if there is one, leaves the rest to Ie_DelaySetUp; that
 * coroutine prices the offer once the base is ready and opens the window. ClaimRW settles it
 * through Pay, directly or from the video's callback. rewardMoney and claimed_ together guard the
 * payment: the first stays 0 until an offer exists, the second leaves "none" once it is paid.
 */
#include "UI/Popup/MOX_OfflineRWPopup.h"

#include <fmt/format.h>

#include <cmath>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_MapController.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_NumberText.h"
#include "UI/MOX_CanvasManager.h"

namespace {

constexpr int kEntryRatioOffline = 11;

// A stored instant: absent (empty text), or decimal Unix seconds the clock can show.
enum class Stored { Absent, Damaged, Ok };
Stored ReadInstant(const std::string& text, int64_t& out) {
  if (text.empty()) return Stored::Absent;
  if (!MOX_NumberText::TryParseInt64(text, out) || out < 0) return Stored::Damaged;
  return Stored::Ok;
}

}  // namespace

// Counts from the later of the two instants. With a quit at 1000, paid until 1600 and now 2000,
// the absence is 400 s, not 1000 s. A missing paid mark is normal and leaves the quit time alone
// to count.
MOX_OfflineRWPopup::Absence MOX_OfflineRWPopup::MeasureAbsence(const std::string& quitText, const std::string& paidUntilText,
                                                               int64_t now) {
  int64_t quit = 0, paid = 0;
  const Stored q = ReadInstant(quitText, quit);
  const Stored p = ReadInstant(paidUntilText, paid);
  // Tested before damage, so a run with no stored quit time stays quiet in Setup even if the paid
  // mark is unreadable.
  if (q == Stored::Absent) return {Away::NoQuitStored, 0};
  if (q == Stored::Damaged || p == Stored::Damaged) return {Away::Damaged, 0};
  const int64_t from = p == Stored::Ok ? std::max(quit, paid) : quit;
  if (from > now) return {Away::ClockSetBack, 0};
  // Both instants lie between 0 and now, so the difference cannot overflow.
  return {Away::Some, std::min(now - from, kMaxSecondsAway)};
}

// A ratio of 0.2 over 3600 s at 50 per second gives 36000. Large results are rounded to what a
// 32-bit float can hold.
int64_t MOX_OfflineRWPopup::RewardFor(float ratio, int64_t seconds, int64_t perSecond) {
  const float product = ratio * static_cast<float>(seconds) * static_cast<float>(perSecond);
  if (!(product > 0.f)) return 0;  // nothing, a negative yield or ratio, or not a number
  // 2^63 is exactly representable; anything from there on is beyond the wallet's range.
  constexpr float kLimit = 9223372036854775808.f;
  // Converting a float outside the integer's range is undefined behaviour, so the limit has to be
  // tested before the cast.
  if (product >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(product);
}

void MOX_OfflineRWPopup::Start() {
  MOX_IPopup::Start();
  CheckAdAndMREC();
  // isOffAd is current here because CheckAdAndMREC has just refreshed it; hiding the button
  // earlier would go by the field's default.
  if (claimX2Btn && isOffAd) claimX2Btn->gameObject()->SetActive(false);
  // The listeners hold a weak handle, so a click that arrives after the popup is gone does
  // nothing.
  Engine::Weak<MOX_OfflineRWPopup> self(this);
  if (claimBtn) claimBtn->onClick.Add([self] {
      if (MOX_OfflineRWPopup* p = self.Get()) p->ClaimRW(false);
    });
  if (claimX2Btn) claimX2Btn->onClick.Add([self] {
      if (MOX_OfflineRWPopup* p = self.Get()) p->ClaimRW(true);
    });
  Setup();
}

void MOX_OfflineRWPopup::Setup() {
  float entry = 0.f;
  if (RemoteConfigManager::TryGetFloat(kEntryRatioOffline, entry)) ratio = entry / 100.f;
  const auto& store = Engine::PrefStore::Instance();
  const std::string quit = store.HasKey(MOX_ConstName::LAST_TIME) ? store.GetString(MOX_ConstName::LAST_TIME) : "";
  const std::string paid = store.HasKey(kKeyPaidUntil) ? store.GetString(kKeyPaidUntil) : "";
  // Kept in a field because Pay stores this same instant as the end of the paid absence.
  measuredAt_ = Engine::Clock::UnixSeconds();
  absence_ = MeasureAbsence(quit, paid, measuredAt_);
  switch (absence_.kind) {
    case Away::NoQuitStored:
      return;
    case Away::Damaged:
      Engine::Log::Errorf("offline earnings: the stored quit time \"{}\" (paid until \"{}\") is not a time; no offline reward",
                          quit, paid);
      return;
    case Away::ClockSetBack:
      Engine::Log::Errorf(
          "offline earnings: the stored quit time {} (paid until \"{}\") lies ahead of the clock ({}): the clock was set back; "
          "no offline reward",
          quit, paid, measuredAt_);
      return;
    case Away::Some:
      break;
  }
  // MeasureAbsence has already capped the value, so reaching the cap is the only sign left here
  // that the clock showed more.
  if (absence_.seconds >= kMaxSecondsAway)
    Engine::Log::Errorf("offline earnings: the clock shows more than {} s since the quit at {}; paid as {} s", kMaxSecondsAway,
                        quit, kMaxSecondsAway);
  if (absence_.seconds <= 0) return;
  StartCoroutine(Ie_DelaySetUp(absence_.seconds));
}

Engine::Routine MOX_OfflineRWPopup::Ie_DelaySetUp(int64_t offline) {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins != nullptr; }};
  // This wait and the next also end when the map disappears, so the coroutine cannot hang on it;
  // the check after them then gives up.
  co_await Engine::WaitUntil{[] { return !MOX_MapController::Ins || MOX_MapController::Ins->basePlayer; }};
  co_await Engine::WaitUntil{[] {
    const MOX_MapController* map = MOX_MapController::Ins;
    return !map || !map->basePlayer || map->basePlayer->isCompleteSpawnBrainrotInBase;
  }};
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map || !map->basePlayer) co_return;
  // Read only after the base reports its brainrots placed, since the yield is taken once and the
  // offer is not recomputed later.
  rewardMoney = RewardFor(ratio, offline, map->basePlayer->totalProfitPerSecond);
  if (rewardMoney <= 0) {
    rewardMoney = 0;
    co_return;
  }
  if (rewardText) rewardText->SetText(MOX_ConstName::NumberToWords(rewardMoney));
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->Loading || !hud->Loading->activeSelf();
  }};
  co_await Engine::WaitForSeconds{0.5};
  OpenPopup(true, true);
}

void MOX_OfflineRWPopup::Pay(int64_t amount) {
  // The absence is paid: a later start counts from here, whatever the next quit stores.
  auto& store = Engine::PrefStore::Instance();
  // Stores the measuring time, not the time of the click: measured at 5000 and claimed at 5060,
  // the mark is 5000, so those 60 s are not recorded as paid.
  store.SetString(kKeyPaidUntil, std::to_string(measuredAt_));
  MOX_UIEvent::AddMoney(amount, true);
  store.Save();
  ClosePopup();
}

void MOX_OfflineRWPopup::ClaimRW(bool isX2) {
  // The comparison goes through string_view because comparing the bare pointers would compare
  // addresses, not text.
  if (rewardMoney <= 0 || std::string_view(claimed_) != "none") return;
  const int64_t offer = rewardMoney;
  if (!isX2) {
    claimed_ = "plain";
    Pay(offer);
    return;
  }
  auto failed = [] {
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
  };
  if (!AdManager::Ins) {
    failed();
    return;
  }
  Engine::Weak<MOX_OfflineRWPopup> self(this);
  AdManager::Ins->ShowRewardedVideo("Claim_x2_offlineRW", [self, offer, failed](bool ok) {
    MOX_OfflineRWPopup* p = self.Get();
    // The plain claim stays possible while the video is pending. If it was used, claimed_ is no
    // longer "none" and the video's result is dropped, so one offer is paid once.
    if (!p || std::string_view(p->claimed_) != "none" || p->rewardMoney != offer) return;
    if (!ok) {
      failed();
      return;
    }
    // Compared with half the maximum before multiplying, because signed overflow is undefined; an
    // offer too large to double pays the maximum.
    const int64_t doubled = offer > std::numeric_limits<int64_t>::max() / 2 ? std::numeric_limits<int64_t>::max() : 2 * offer;
    p->claimed_ = "double";
    p->Pay(doubled);
    MOX_AudioManagerGame::ResetIfPresent();
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent("Claim_x2_offlineRW", Engine::Analytics::Param{"rewardMoney", std::to_string(doubled)});
  });
}
