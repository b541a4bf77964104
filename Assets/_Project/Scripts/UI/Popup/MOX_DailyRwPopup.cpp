/*
 * Turns the stored day index, collected index and last date into one decision per launch, then
 * shows and pays the waiting reward. Start compares the dates, lets Begin decide, writes back what
 * changed and starts the window and countdown routines only when a reward waits. The static
 * helpers work on their arguments alone, so the calendar rules can be followed without the engine.
 * A click on today's tile leads to ClaimRW, where canClaim and claimed_ together limit this object
 * to one payment.
 */
#include "UI/Popup/MOX_DailyRwPopup.h"

#include <fmt/format.h>

#include <charconv>
#include <tuple>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "GamePlay/MOX_GiveBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

// The characters are tested first because from_chars accepts a leading minus and stops
// successfully at the first non-digit, so "2-" would read as 2. The caller must make sure that
// from + count stays inside the string.
bool Digits(const std::string& s, size_t from, size_t count, int& out) {
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return std::from_chars(s.data() + from, s.data() + from + count, out).ec == std::errc{};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// The size test comes first in the condition, so the separator and digit reads at 0, 5 and 8 stay
// inside ten characters. An unpadded month makes the string too short and gives Damaged.
MOX_DailyRwPopup::Date MOX_DailyRwPopup::CompareDate(const std::string& stored, int year, int month, int day) {
  if (stored.empty()) return Date::Absent;
  int y = 0, m = 0, d = 0;
  if (stored.size() != 10 || stored[4] != '-' || stored[7] != '-' || !Digits(stored, 0, 4, y) || !Digits(stored, 5, 2, m) ||
      !Digits(stored, 8, 2, d))
    return Date::Damaged;
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month range is tested before it indexes the table. In February a leap year adds one: day
  // 29 passes in 2024 (28 + 1) and is Damaged in 2023 (28 + 0).
  if (m < 1 || m > 12 || d < 1 || d > kDaysIn[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0)) return Date::Damaged;
  // Tuples compare year first, then month, then day, so 31 December sorts before 1 January of the
  // next year although its month and day are larger.
  const auto s = std::tie(y, m, d);
  const auto t = std::tie(year, month, day);
  return s < t ? Date::Earlier : s == t ? Date::Same : Date::Later;
}

std::string MOX_DailyRwPopup::FormatDate(int year, int month, int day) { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

// The flags of Launch start false and each case raises only what it needs. Example: day 3,
// collected 1 and an earlier date give day 4, still collected 1, with a reward waiting.
MOX_DailyRwPopup::Launch MOX_DailyRwPopup::Begin(int32_t day, int32_t collect, Date date) {
  Launch l;
  // Values no launch stores count as the start of the calendar.
  l.numDay = day >= -1 && day < kDays ? day : -1;
  l.numCollect = collect >= -1 && collect < kDays ? collect : -1;
  // A collected index ahead of the day would tick tiles that have not been reached. A day reset to
  // -1 therefore also pulls the collected index down to -1.
  if (l.numCollect > l.numDay) l.numCollect = l.numDay;
  switch (date) {
    case Date::Absent:
    case Date::Earlier:
      // After day 6 both indexes must restart together. With collected left at 6, all seven tiles
      // would be ticked, and a relaunch on day 0 would lower it to 0 and take the day as already
      // collected.
      if (l.numDay == kDays - 1) {
        l.numDay = 0;
        l.numCollect = -1;  // a new cycle: nothing collected in it yet
      } else {
        ++l.numDay;
      }
      l.advanced = true;
      l.canClaim = true;
      l.saveDate = true;
      return l;
    case Date::Damaged:
      l.saveDate = true;  // the calendar goes on from today
      return l;
    case Date::Same:
    case Date::Later:
      // A reward left unclaimed still waits on a relaunch: day 2 with collected 1 can be claimed,
      // day 2 with collected 2 cannot.
      l.canClaim = l.numDay >= 0 && l.numDay != l.numCollect;
      return l;
  }
  return l;
}

// At 00:00:00 the result is a full 86400, and at 23:59:59 it is 1, so a valid time of day never
// gives 0.
int64_t MOX_DailyRwPopup::SecondsToMidnight(int hour, int minute, int second) {
  return 86400 - (static_cast<int64_t>(hour) * 3600 + minute * 60 + second);
}

std::string MOX_DailyRwPopup::FormatTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Hours are not wrapped at 24: 86400 gives "24:00:00" and 3661 gives "01:01:01".
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void MOX_DailyRwPopup::Start() {
  MOX_IPopup::Start();
  CheckAdAndMREC();
  const int32_t storedDay = MOX_SavePref::GetNumDayPlay();
  const int32_t storedCollect = MOX_SavePref::GetNumCollectDailyRW();
  auto& store = Engine::PrefStore::Instance();
  const std::string stored = store.HasKey(MOX_ConstName::LAST_DATE) ? store.GetString(MOX_ConstName::LAST_DATE) : "";
  const Engine::Clock::LocalTime now = Engine::Clock::NowLocal();
  const std::string today = FormatDate(now.year, now.month, now.day);
  const Date date = CompareDate(stored, now.year, now.month, now.day);
  if (date == Date::Damaged)
    Engine::Log::Errorf("daily rewards: the stored date \"{}\" is not a {} date; no daily reward today, the calendar goes on from {}",
                        stored, DATE_FORMAT, today);
  if (date == Date::Later)
    Engine::Log::Errorf("daily rewards: the stored date {} is after today ({}): the clock was set back; the calendar does not advance",
                        stored, today);
  if (storedDay < -1 || storedDay >= kDays || storedCollect < -1 || storedCollect >= kDays)
    Engine::Log::Errorf("daily rewards: stored day {} / collected {} lie outside the calendar; it starts again", storedDay,
                        storedCollect);
  const Launch l = Begin(storedDay, storedCollect, date);
  numDay = l.numDay;
  numCollectDailyRW = l.numCollect;
  canClaim = l.canClaim;
  // The comparison is with the raw stored value, so an out-of-range number that Begin corrected is
  // replaced in the store too.
  if (numDay != storedDay) MOX_SavePref::SetNumDayPlay(numDay);
  if (numCollectDailyRW != storedCollect) MOX_SavePref::SetNumCollectDailyRW(numCollectDailyRW);
  // The date goes with the index: a new index beside the old date would advance the calendar again
  // on the next launch of the same day.
  if (l.saveDate) {
    store.SetString(MOX_ConstName::LAST_DATE, today);
    store.Save();
  }
  lastDate_ = store.GetString(MOX_ConstName::LAST_DATE, "");

  MOX_MapController* map = MOX_MapController::Ins;
  // The advanced flag keeps a second launch on day 1 from repeating the announcement.
  if (l.advanced && numDay == 1) {
    // The celestial brainrots arrive today: announced, and the spawn circles offer one.
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
      if (hud->newCelestialPopup) hud->newCelestialPopup->ShowNewCelestial();
    if (map) map->UpdateCelestialBrainrotGiftInMap();
  }
  // The celestial brainrots stay on from day 1, whether or not a reward waits in this launch.
  if (numDay > 0 && map) map->SetUseNewCelestialBrainrot(true);
  if (!canClaim) return;
  SetupPopup();
  StartCoroutine(Ie_StartShowPopup());
  StartCoroutine(Ie_UpdateCountdown());
}

void MOX_DailyRwPopup::SetupPopup() {
  Engine::Weak<MOX_DailyRwPopup> self(this);
  for (int i = 0; i < kDays; ++i) {
    Engine::UI::Button* tile = itemDayBtn[i];
    if (tile) {
      // Clearing first keeps a repeated setup from leaving two claim handlers on one tile.
      tile->onClick.Clear();
      const bool active = i == numDay && canClaim;
      tile->SetInteractable(active);
      if (auto* effect = tile->gameObject()->GetComponent<MOX_ButtonClickEffect>()) effect->SetEnabled(active);
      if (active) tile->onClick.Add([self] {
          if (MOX_DailyRwPopup* p = self.Get()) p->ClaimRW();
        });
    }
    // Every index up to the last collected one is ticked, including days passed without a claim:
    // collected 2 ticks tiles 0, 1 and 2.
    if (tickObjs[i]) tickObjs[i]->SetActive(numCollectDailyRW >= i);
    if (claimObjs[i]) claimObjs[i]->SetActive(canClaim && i == numCollectDailyRW + 1);
  }
  UpdateTime();
}

void MOX_DailyRwPopup::UpdateTime() {
  if (!countdownText) return;
  if (canClaim && !claimed_) {
    countdownText->SetText("可领取奖励!");
    return;
  }
  // The clock is read afresh on each call, so the countdown cannot drift from the one-second waits
  // that drive it.
  const Engine::Clock::LocalTime now = Engine::Clock::NowLocal();
  countdownText->SetText("Next reward in: " + FormatTime(SecondsToMidnight(now.hour, now.minute, now.second)));
}

// The waits run one after another, and a missing HUD or tutorial manager counts as finished, so
// neither can hold the window back.
Engine::Routine MOX_DailyRwPopup::Ie_StartShowPopup() {
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->Loading || !hud->Loading->activeSelf();
  }};
  co_await Engine::WaitUntil{[] {
    const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
    return !tut || tut->completeShowTut;
  }};
  co_await Engine::WaitForSeconds{1.0};
  // The names of the week's brainrots, now that the map has read its list.
  if (const MOX_MapController* map = MOX_MapController::Ins)
    for (int i = 0; i < kDays; ++i) {
      const int32_t index = rewardIndexes[i];
      const auto& list = map->listDataBrainrot.listBrainrot;
      if (nameTexts[i] && index >= 0 && static_cast<size_t>(index) < list.size() && list[index])
        nameTexts[i]->SetText(list[index]->nameBrainrot);
    }
  OpenPopup(true, false);
}

// The loop has no exit of its own. It keeps running after a claim, when UpdateTime changes from
// the claim text to the countdown.
Engine::Routine MOX_DailyRwPopup::Ie_UpdateCountdown() {
  for (;;) {
    UpdateTime();
    co_await Engine::WaitForSeconds{1.0};
  }
}

void MOX_DailyRwPopup::ClaimRW() {
  if (!canClaim || claimed_ || numDay < 0 || numDay >= kDays) return;
  MOX_MapController* map = MOX_MapController::Ins;
  // The record is looked up before any state changes, so a failed lookup leaves the day unclaimed
  // and the tile usable for another try.
  std::shared_ptr<MOX_BrainrotData> record = map ? map->GetBrainrotDataAtIndex(rewardIndexes[numDay]) : nullptr;
  if (!record) {
    Engine::Log::Errorf("daily rewards: no brainrot for day {}; the reward keeps waiting", numDay);
    return;
  }
  // Set before the window closes, so another click meets the guard at the top. UpdateTime below
  // also needs it to show the countdown.
  claimed_ = true;
  ClosePopup();
  numCollectDailyRW = numDay;
  // With the stored collected index equal to the day, Begin offers nothing on a relaunch under the
  // same date.
  MOX_SavePref::SetNumCollectDailyRW(numCollectDailyRW);
  for (int i = 0; i < kDays; ++i) {
    if (itemDayBtn[i]) itemDayBtn[i]->SetInteractable(false);
    if (tickObjs[i]) tickObjs[i]->SetActive(numCollectDailyRW >= i);
    if (claimObjs[i]) claimObjs[i]->SetActive(false);
  }
  UpdateTime();
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
    if (hud->getNewBrainrotPopup) hud->getNewBrainrotPopup->ShowGetNewBrainrot(*record);
  MOX_GiveBrainrot::ToPlayer(*record, 0, "daily rewards");
}
