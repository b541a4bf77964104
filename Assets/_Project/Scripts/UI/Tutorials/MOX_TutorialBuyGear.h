#pragma once
// MOX_TutorialBuyGear — the control step over one gear card's money-buy button: once the gear shop is open
// the player receives exactly that gear's money price (so even an empty wallet can pay), the card's
// pointing hand shows and the button is lit; the purchase completes it and hands over. A gear that
// is locked (it waits for a rebirth) or owned is not taught: the first card on sale is, and with
// none on sale the lesson passes at once.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_GearContentItem;
class MOX_GearShopController;

class MOX_TutorialBuyGear : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;                  // scene
  MOX_GearShopController* gearShopController = nullptr;  // scene
  int32_t idxTutItem = 0;                                // scene: the gear taught
  MOX_GearContentItem* item = nullptr;                   // the card, once the shop is open

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
  /// The card at idxTutItem when it is on sale (not locked, not owned), else the first card that
  /// is; null when none is.
  MOX_GearContentItem* TaughtItem() const;
};
