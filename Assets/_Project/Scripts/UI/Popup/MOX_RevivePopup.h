#pragma once
// MOX_RevivePopup — the offer to revive in place after a catch or a fall into a "B..." dead zone,
// paid by a rewarded video ("Revive"). The popup does not decide what reviving means: the player
// gives it two actions before opening it. Yes: a rewarded video; on success the yes action runs
// and the popup closes, on failure the reward-failed notice shows and the popup stays. No thanks:
// an interstitial ("Revive_no_thanks"), then the no-thanks action, whatever the interstitial did.
// The two buttons (`yesBtn`, `noThanksBtn`) call ClickYes and
// ClickNoThanks when set. A popup of the HUD's queue: it opens with the blocker and interrupts
// whatever window is on screen.
#include <functional>

#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Button;
}

class MOX_RevivePopup : public MOX_IPopup {
 public:
  static inline const char* kPlacementYes = "Revive";
  static inline const char* kPlacementNo = "Revive_no_thanks";

  Engine::UI::Button* noThanksBtn = nullptr;
  Engine::UI::Button* yesBtn = nullptr;
  std::function<void()> actionAfterNoThanks;
  std::function<void()> actionAfterYes;

  /// Each replaces the stored action.
  void AddActionNo(std::function<void()> ac) { actionAfterNoThanks = std::move(ac); }
  void AddActionYes(std::function<void()> ac) { actionAfterYes = std::move(ac); }
  void ClickYes();
  void ClickNoThanks();
  /// Opens the offer (blocker on, interrupting the window on screen).
  void OpenPopup() { MOX_IPopup::OpenPopup(true, true); }
  using MOX_IPopup::OpenPopup;
  /// Requested and not yet closed (queued, opening, open or closing).
  bool IsOpen() const { return IsInQueue(); }

 protected:
  void Start() override;
};
