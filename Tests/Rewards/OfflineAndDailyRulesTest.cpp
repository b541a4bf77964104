// The rules behind the offline earnings and the daily calendar, without a scene: how long the
// player was away by the two stored instants and the clock, what that pays, and how the calendar
// moves on a launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "UI/Popup/MOX_DailyRwPopup.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"

namespace {

using Offline = MOX_OfflineRWPopup;
using Away = MOX_OfflineRWPopup::Away;
using Daily = MOX_DailyRwPopup;
using Date = MOX_DailyRwPopup::Date;

// Each absence case is built as an offset from this fixed instant, which is also passed in as the
// current time, so the expected seconds do not depend on the machine's clock.
constexpr int64_t kNow = 1773130000;  // 2026-03-10T08:06:40Z

// The absence runs from whichever stored instant is later, so time already paid for is not paid
// again: a quit 7200 s ago with payment up to 60 s ago leaves 60 s.
TEST(OfflineAbsence, MeasuredFromTheLaterStoredInstant) {
  struct Case {
    const char* what;
    std::string quit, paidUntil;
    Away kind;
    // Stays 0 for each kind other than Away::Some; a quit in the current second is still
    // Away::Some, with 0 seconds.
    int64_t seconds;
  };
  const std::string now = std::to_string(kNow);
  // One stored instant ahead of the clock, even by a second, is enough for ClockSetBack, and one
  // unreadable text is enough for Damaged. "12ab" must not be read as 12.
  const Case cases[] = {
      {"never quit", "", "", Away::NoQuitStored, 0},
      {"two hours away", std::to_string(kNow - 7200), "", Away::Some, 7200},
      {"quit this second", now, "", Away::Some, 0},
      {"an absence already paid, then no quit", std::to_string(kNow - 7200), std::to_string(kNow - 60), Away::Some, 60},
      {"paid, then quit later", std::to_string(kNow - 30), std::to_string(kNow - 600), Away::Some, 30},
      {"quit stored ahead of the clock", std::to_string(kNow + 90), "", Away::ClockSetBack, 0},
      {"paid instant ahead of the clock", std::to_string(kNow - 7200), std::to_string(kNow + 1), Away::ClockSetBack, 0},
      {"damaged quit time", "12ab", "", Away::Damaged, 0},
      {"negative quit time", "-5", "", Away::Damaged, 0},
      {"damaged paid instant", std::to_string(kNow - 7200), "soon", Away::Damaged, 0},
  };
  for (const Case& c : cases) {
    const Offline::Absence a = Offline::MeasureAbsence(c.quit, c.paidUntil, kNow);
    EXPECT_EQ(a.kind, c.kind) << c.what;
    EXPECT_EQ(a.seconds, c.seconds) << c.what;
  }
  // The clock at the far end of what a device shows, the quit at the epoch.
  const int64_t last = 7289654399;  // 2200-12-31T23:59:59Z
  // "0" is a valid instant, unlike the empty text, and the 7289654399 s since then must come out
  // as kMaxSecondsAway.
  EXPECT_EQ(Offline::MeasureAbsence("0", "", last).seconds, Offline::kMaxSecondsAway);
}

TEST(OfflineReward, ShareOfTheYieldOverTheTimeAway) {
  struct Case {
    const char* what;
    float ratio;
    int64_t seconds, perSecond, expected;
  };
  // The first case is 0.2 × 3600 × 100 = 72000. In the precision case 16777217 becomes 16777216 as
  // a float, the product is 3355443.25, and 3355443 is paid.
  const Case cases[] = {
      {"an hour at 100 per second, 20 %", 0.2f, 3600, 100, 72000},
      {"two hours at 37 per second, 25 %", 0.25f, 7200, 37, 66600},
      {"a base that earns nothing", 0.2f, 7200, 0, 0},
      {"no time away", 0.2f, 0, 100, 0},
      {"a negative ratio pays nothing", -0.2f, 3600, 100, 0},
      // 0.2 × 16777217: the yield is not exactly a float; the product is cut toward zero.
      {"precision of the float step", 0.2f, 1, 16777217, static_cast<int64_t>(0.2f * 16777216.f)},
      {"beyond the wallet's range", 0.2f, Offline::kMaxSecondsAway, std::numeric_limits<int64_t>::max(),
       std::numeric_limits<int64_t>::max()},
  };
  // The largest case would overflow int64_t, so the result has to stop at the maximum instead of
  // wrapping.
  for (const Case& c : cases) EXPECT_EQ(Offline::RewardFor(c.ratio, c.seconds, c.perSecond), c.expected) << c.what;
  // Comparisons with NaN are false, so a check for a ratio below zero would not catch it.
  EXPECT_EQ(Offline::RewardFor(std::numeric_limits<float>::quiet_NaN(), 60, 100), 0) << "not a number pays nothing";
}

TEST(DailyDate, StoredDateAgainstToday) {
  struct Case {
    std::string stored;
    Date expected;
  };
  // The text must have the padded form and name a real day: 2024 has a February 29th, 2026 does
  // not. "yesterday!" and "+026-03-10" have the right length of ten characters, so length alone
  // cannot decide.
  const Case cases[] = {
      {"", Date::Absent},          {"2026-03-09", Date::Earlier}, {"2025-12-31", Date::Earlier},
      {"2026-03-10", Date::Same},  {"2026-03-11", Date::Later},   {"2027-01-01", Date::Later},
      {"2026-3-10", Date::Damaged}, {"2026-03-10x", Date::Damaged}, {"2026-02-30", Date::Damaged},
      {"2026-13-01", Date::Damaged}, {"2026/03/10", Date::Damaged}, {"yesterday!", Date::Damaged},
      {"2024-02-29", Date::Earlier}, {"2026-02-29", Date::Damaged}, {"+026-03-10", Date::Damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(Daily::CompareDate(c.stored, 2026, 3, 10), c.expected) << c.stored;
  // The zero padding matters because CompareDate treats an unpadded month as damaged.
  EXPECT_EQ(Daily::FormatDate(2026, 3, 9), "2026-03-09");
}

// Only an absent or earlier date moves the day. A claim is open while numCollect is below numDay,
// except after a damaged date.
TEST(DailyLaunch, TheDayIndexMovesOnceADay) {
  struct Case {
    const char* what;
    int32_t day, collect;
    Date date;
    int32_t expDay, expCollect;
    bool advanced, canClaim, saveDate;
  };
  // Past day 6 both numbers restart, since a leftover numCollect of 6 would block day 0. A damaged
  // date is replaced without moving the day, so the next day reads as Earlier.
  const Case cases[] = {
      {"first launch ever", -1, -1, Date::Absent, 0, -1, true, true, true},
      {"next day after claiming day 0", 0, 0, Date::Earlier, 1, 0, true, true, true},
      {"next day without claiming day 0", 0, -1, Date::Earlier, 1, -1, true, true, true},
      {"second launch, already collected", 2, 2, Date::Same, 2, 2, false, false, false},
      {"second launch, not yet collected", 2, 1, Date::Same, 2, 1, false, true, false},
      {"clock set back a day, collected", 2, 2, Date::Later, 2, 2, false, false, false},
      {"clock set back a day, not collected", 2, 1, Date::Later, 2, 1, false, true, false},
      {"after day 6 claimed: a new cycle", 6, 6, Date::Earlier, 0, -1, true, true, true},
      {"after day 6 not claimed: a new cycle", 6, 5, Date::Earlier, 0, -1, true, true, true},
      {"day 6 claimed, second launch that day", 6, 6, Date::Same, 6, 6, false, false, false},
      {"collected beyond today is cut back", 1, 4, Date::Same, 1, 1, false, false, false},
      {"damaged date: nothing today, goes on from today", 3, 2, Date::Damaged, 3, 2, false, false, true},
      {"stored day outside the calendar", 42, 3, Date::Earlier, 0, -1, true, true, true},
      {"nothing stored yet but a date", -1, -1, Date::Same, -1, -1, false, false, false},
  };
  for (const Case& c : cases) {
    const Daily::Launch l = Daily::Begin(c.day, c.collect, c.date);
    EXPECT_EQ(l.numDay, c.expDay) << c.what;
    EXPECT_EQ(l.numCollect, c.expCollect) << c.what;
    EXPECT_EQ(l.advanced, c.advanced) << c.what;
    EXPECT_EQ(l.canClaim, c.canClaim) << c.what;
    EXPECT_EQ(l.saveDate, c.saveDate) << c.what;
  }
}

TEST(DailyCountdown, TimeToTheNextLocalMidnight) {
  EXPECT_EQ(Daily::SecondsToMidnight(0, 0, 0), 86400);
  EXPECT_EQ(Daily::SecondsToMidnight(23, 59, 59), 1);
  // 20:30:15 is 73815 s into the day, leaving 12585 s.
  EXPECT_EQ(Daily::FormatTime(Daily::SecondsToMidnight(20, 30, 15)), "03:29:45");
  // Midnight itself gives a full day, so the hours must reach 24 and not wrap to 00.
  EXPECT_EQ(Daily::FormatTime(86400), "24:00:00");
  EXPECT_EQ(Daily::FormatTime(-3), "00:00:00");
}

}  // namespace
