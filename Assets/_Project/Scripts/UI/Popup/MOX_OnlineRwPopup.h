#pragma once
// MOX_OnlineRwPopup — the chain of ten online-time gifts. Each gift unlocks after `cappingTime`
// seconds of play (game time, so nothing counts while the game is paused) counted from the claim
// of the one before; the first countdown starts once the tutorial is done. The window shows the ten
// tiles with the time left under each. When the current gift is ready the window opens by itself
// (queued, without interrupting) as soon as the player carries no brainrot, and offers a plain
// claim, followed by an interstitial ("Click_claim_onlineRW"), or a double claim for a rewarded
// video ("Click_claimX2_onlineRW"; a failed video grants nothing, the reward-failed notice shows
// and the gift stays ready). After the tenth gift the chain starts again at the first. The HUD's
// online-reward button opens the window at any time (then, while counting, with its close button).
//
// Gifts: money (configuration entry 28, per position), walking-speed levels (entry 29), base slots
// (entry 30), or one lucky block (entry 32 is only the quantity shown). Kinds per position: entry
// 31. Nothing of the chain is stored: each run starts again at the first gift, on the game's own
// clock, so a device clock set back or forward within a run changes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Routine.h"
#include "UI/Item/MOX_OnlineRwItem.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Button;
}

class MOX_OnlineRwPopup : public MOX_IPopup {
 public:
  static constexpr int kCount = 10;
  static constexpr int kEntryCapping = 9;
  static constexpr int kEntryQuantities = 28;
  static constexpr int kEntrySpeed = 29;
  static constexpr int kEntryBasePut = 30;
  static constexpr int kEntryKinds = 31;
  static constexpr int kEntryLucky = 32;
  static constexpr float kMaxCappingTime = 1.0e7f;  // seconds; ten of them still fit a 32-bit count
  static inline const char* kPlacementClaim = "Click_claim_onlineRW";
  static inline const char* kPlacementClaimX2 = "Click_claimX2_onlineRW";

  Engine::UI::Button* closeBtn = nullptr;    // scene
  Engine::UI::Button* claimBtn = nullptr;    // scene
  Engine::UI::Button* claimX2Btn = nullptr;  // scene
  std::vector<MOX_OnlineRwItem*> listItem;   // the ten tiles in order
  bool canClaim = false;                     // the current gift is ready
  float cappingTime = 60.f;                  // seconds of play per gift (entry 9)
  std::array<int32_t, kCount> typeRWItem{0, 0, 1, 0, 1, 0, 2, 0, 0, 3};
  std::array<int64_t, kCount> quantityData{1000, 2000, 3000, 4000, 5000, 5000, 6000, 7000, 8000, 8000};
  int64_t quantitySpeedAdd = 2;
  int64_t quantityBasePutUnlock = 1;
  int64_t quantityLuckyBlock = 1;
  bool isGetData = false;
  int32_t idxItemCur = 0;

  /// Shows the buttons for the current state and opens the window with the blocker; with
  /// isStopTime the game pauses once it is open. The HUD button calls it with (false, true).
  void ClickOnlineRWBtn(bool isStopTime, bool isShowInterupt = true);
  void ClickCloseBtn();
  void ClickClaimBtn();
  void ClickClaimX2Btn();
  /// Grants a gift of `type` and advances the chain (closes the window, releases the countdown).
  void GetReward(MOX_OnlineRWType type, int64_t quantity);
  /// Reads the configuration entries (when fetched); a value that does not fit gives an error line
  /// and keeps the built-in one.
  void GetDataRemote();

  /// Seconds until the current gift is ready (0 once ready, or before the countdown started).
  int32_t Remaining() const { return remaining_; }
  /// The countdown runs (the tutorial is done and the tiles are built).
  bool Counting() const { return counting_; }
  /// Positions of the gifts claimed in this run, in order.
  const std::vector<int32_t>& Claimed() const { return claimed_; }
  /// A claim waits for its advertisement's answer (not after a video that failed to display:
  /// no answer comes, and the claims take presses again).
  bool ClaimPending() const;

 protected:
  void Start() override;

 private:
  Engine::Routine SetupAllItem();
  Engine::Routine Ie_StartCountDownTime();
  void ShowButtons();
  void ShowCountdown();
  MOX_OnlineRwItem* Current() const;
  MOX_OnlineRWType KindAt(int k) const;
  int64_t QuantityAt(int k) const;

  int32_t remaining_ = 0;
  bool counting_ = false;
  AdManager::Awaited claimWait_ = AdManager::Awaited::nothing;
  std::vector<int32_t> claimed_;
};
