#pragma once
// MOX_BreakTimePopup — the break-time offer: after `delayTime` seconds of play (game time;
// configuration entry 9), once the tutorial is done and while the player carries no brainrot, a
// window offers `moneyGet` (entry 14). Claim pays it at once and is followed by an interstitial
// ("Breaktime_popup_claim"); closing without claiming is followed by one too
// ("Breaktime_popup_close"); the double claim pays twice the sum for a rewarded video
// ("Breaktime_popup_claimx2"; a failed video pays nothing, shows the reward-failed notice and
// leaves the window open). Each claim or close arms the wait again, so the offer comes back
// `delayTime` seconds after the last one was dismissed. The first wait is armed once play begins
// (the player's base is built and the tutorial done). Without advertisements (ads-off mode or no ad
// manager) the offer never comes.
#include <cstdint>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

class MOX_BreakTimePopup : public MOX_IPopup {
 public:
  static constexpr int kEntryDelay = 9;
  static constexpr int kEntryMoney = 14;
  static inline const char* kPlacementClaim = "Breaktime_popup_claim";
  static inline const char* kPlacementClose = "Breaktime_popup_close";
  static inline const char* kPlacementClaimX2 = "Breaktime_popup_claimx2";

  float delayTime = 60.f;                      // seconds of play before the offer (entry 9)
  Engine::UI::Button* closeBtn = nullptr;      // scene
  Engine::UI::Button* claimBtn = nullptr;      // scene
  Engine::UI::Button* claimx2Btn = nullptr;    // scene
  int64_t moneyGet = 10000;                    // the sum offered (entry 14)
  Engine::UI::Text* moneyGiftText = nullptr;   // scene

  /// Arms the wait (replacing a pending one); nothing without advertisements.
  void DelayShowPopup();
  /// Close (false) or claim (true), each followed by an interstitial, then re-armed and closed.
  void ClickClaim(bool isClickClaim);
  /// Twice the sum for a rewarded video.
  void ClickClaimX2();
  /// Closed any other way (the back button), the offer is armed again all the same.
  void ClosePopup() override;

  /// The wait runs (its seconds, then the tutorial and free hands).
  bool Waiting() const;
  /// Seconds of play left before the offer (0 when not counting).
  double Countdown() const;
  /// Offers shown so far in this run.
  int32_t Shown() const { return shown_; }
  /// A claim or close waits for its advertisement's answer (not after a video that failed to
  /// display: no answer comes, and the buttons take presses again).
  bool Pending() const { return AdManager::StillAwaited(pending_); }

 protected:
  void Start() override;

 private:
  Engine::Routine Ie_DelayShowPopup();
  Engine::Routine Ie_ArmWhenPlayBegins();
  void ReadConfig();

  Engine::RoutineHandle wait_{};
  double waitEnd_ = -1.0;
  int32_t shown_ = 0;
  AdManager::Awaited pending_ = AdManager::Awaited::nothing;
};
