#pragma once
// MOX_DailyRwPopup — the seven-day login calendar. On the first launch of each local calendar day
// the day index advances (0 to 6, then from 0 again; days without a launch are neither counted nor
// lost) and that day's brainrot waits: the window opens once after loading (with the blocker,
// queued behind what is on screen) and today's tile claims it — into the inventory, announced by
// the new-brainrot window. Ticks mark the days collected in this cycle. From day 1 on the map's
// celestial brainrots are on; reaching day 1 announces them.
//
// Stored: "DayRetension" (today's index, -1 before the first day), "DayCollectRetension" (the last
// collected index of the cycle, -1 none) and "LAST_DATE" (local "yyyy-MM-dd" of the last advance).
// A stored date after today (the clock was set back) advances nothing and gives an error line; a
// stored date that does not read as a date gives an error line, advances nothing and is replaced
// by today's, so the calendar goes on tomorrow. Day 6 stays marked as collected until the cycle
// starts again, so a second launch on that day pays nothing.
#include <array>
#include <cstdint>
#include <string>

#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Text;
}  // namespace Engine::UI

class MOX_DailyRwPopup : public MOX_IPopup {
 public:
  static constexpr int kDays = 7;
  std::array<Engine::UI::Button*, kDays> itemDayBtn{};     // scene: day tiles
  std::array<Engine::GameObject*, kDays> tickObjs{};       // scene: collected marks
  std::array<Engine::GameObject*, kDays> claimObjs{};      // scene: claim marks
  Engine::UI::Text* countdownText = nullptr;               // scene: status line
  std::array<Engine::UI::Text*, kDays> nameTexts{};        // scene: each day's brainrot name
  // scene: day d gives the brainrot at rewardIndexes[d] of the map's list
  std::array<int32_t, kDays> rewardIndexes{166, 167, 168, 169, 170, 171, 172};
  int32_t numDay = -1;
  int32_t numCollectDailyRW = -1;
  bool canClaim = false;
  static inline const std::string DATE_FORMAT = "yyyy-MM-dd";

  /// How the stored date compares with today.
  enum class Date { Absent, Damaged, Earlier, Same, Later };
  static Date CompareDate(const std::string& stored, int year, int month, int day);
  /// "yyyy-MM-dd".
  static std::string FormatDate(int year, int month, int day);

  /// The start of a launch, from the stored values and the stored date's comparison with today.
  struct Launch {
    int32_t numDay = -1, numCollect = -1;
    bool advanced = false;  // the day index moved on (store it and today's date)
    bool canClaim = false;  // today's reward waits
    bool saveDate = false;  // store today's date
  };
  static Launch Begin(int32_t numDay, int32_t numCollect, Date date);

  void SetupPopup();
  /// Today's tile: closes, stores the day as collected and gives its brainrot.
  void ClaimRW();
  /// Status line: "可领取奖励!" while a reward waits, else the time to the next local midnight.
  void UpdateTime();
  /// "hh:mm:ss" of whole seconds (negative: 0).
  static std::string FormatTime(int64_t seconds);
  /// Seconds from the local time of day to the next local midnight.
  static int64_t SecondsToMidnight(int hour, int minute, int second);

  bool Claimed() const { return claimed_; }
  const std::string& LastDate() const { return lastDate_; }

 protected:
  void Start() override;

 private:
  Engine::Routine Ie_StartShowPopup();
  Engine::Routine Ie_UpdateCountdown();
  bool claimed_ = false;
  std::string lastDate_;
};
