#pragma once
// MOX_TutorialBuyGear — the control step over one gear card's money-buy button: once the gear shop is open
// the player receives exactly that gear's money price (so even an empty wallet can pay), the card's
// pointing hand shows and the button is lit; the purchase completes it and hands over.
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
};
