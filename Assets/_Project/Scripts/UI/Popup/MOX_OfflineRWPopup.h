#pragma once
// MOX_OfflineRWPopup — the money the base earned while the game was closed. At the start of a run
// it measures the time away from the stored quit time ("LAST_TIME"), waits until the player's base
// has placed its stored brainrots, and offers ratio × seconds away × the base's yield per second
// (ratio: configuration entry 11 / 100, else 0.2), opening with the blocker and interrupting what is
// on screen. "Claim" pays the offer, "Claim x2" pays twice the offer after a rewarded video (a
// video that does not pay shows the reward-failed notice and leaves the window open).
//
// The clock can lie. A stored quit time that is damaged or lies ahead of the clock (the clock was
// set back) gives an error line and no offer. Time away beyond kMaxSecondsAway (the clock set far
// forward) is paid as kMaxSecondsAway. Once an offer is paid, the instant it was measured at is
// stored ("OfflinePaidUntil") and time away is counted from the later of the two stored instants,
// so one absence is paid once even when the run that paid it ends without a quit or with the clock
// set back.
#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Text;
}  // namespace Engine::UI

class MOX_OfflineRWPopup : public MOX_IPopup {
 public:
  static constexpr int64_t kMaxSecondsAway = std::numeric_limits<int32_t>::max();
  static inline const std::string kKeyPaidUntil = "OfflinePaidUntil";

  Engine::UI::Button* claimBtn = nullptr;    // scene
  Engine::UI::Button* claimX2Btn = nullptr;  // scene; hidden without advertisements
  Engine::UI::Text* rewardText = nullptr;    // scene
  int64_t rewardMoney = 0;                   // the amount offered (0: none)
  float ratio = 0.2f;

  /// Seconds away and why there are none.
  enum class Away { Some, NoQuitStored, Damaged, ClockSetBack };
  struct Absence {
    Away kind = Away::NoQuitStored;
    int64_t seconds = 0;  // 0..kMaxSecondsAway
  };
  /// Measures the time away at Unix second `now` from the stored quit time and the stored end of
  /// the last paid absence (texts of decimal Unix seconds; empty: not stored).
  static Absence MeasureAbsence(const std::string& quitText, const std::string& paidUntilText, int64_t now);
  /// ratio × seconds × perSecond in 32-bit floating point, cut toward zero, kept inside 64 bits.
  static int64_t RewardFor(float ratio, int64_t seconds, int64_t perSecond);

  /// Reads the configuration's ratio and measures the time away; starts the offer when there is any.
  void Setup();
  /// Pays the offer (doubled after a rewarded video) and closes.
  void ClaimRW(bool isX2);

  // What the state dump shows.
  int64_t SecondsAway() const { return absence_.seconds; }
  const char* Claimed() const { return claimed_; }

 protected:
  void Start() override;

 private:
  Engine::Routine Ie_DelaySetUp(int64_t offline);
  void Pay(int64_t amount);
  Absence absence_;
  int64_t measuredAt_ = 0;          // Unix second the absence was measured at
  const char* claimed_ = "none";    // "none", "plain" or "double"
};
