#pragma once
// MOX_GearContentItem — one card of the gear shop: the item's icon, name and description, its money
// and advertisement prices, and the buttons its state shows (BuyStatus: 0 not owned → buy with
// money, and with advertisements when the item is sold for them and advertisements are on;
// 1 owned → equip; 2 equipped → the equipped mark). A card locked until a rebirth stage is covered
// by the lock overlay, whose button opens the rebirth window. Every button hands the card to its
// controller (MOX_GearShopController::OnClickButton).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

class MOX_GearShopController;
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

class MOX_GearContentItem : public Engine::Component {
 public:
  Engine::UI::Image* itemGearAvatar = nullptr;  // scene
  Engine::UI::Text* nameText = nullptr;
  Engine::UI::Text* functionText = nullptr;
  Engine::UI::Text* priceMoneyText = nullptr;
  Engine::UI::Text* priceAdText = nullptr;
  Engine::UI::Button* buyMoneyBtn = nullptr;
  Engine::UI::Button* buyAdBtn = nullptr;
  Engine::UI::Button* equipBtn = nullptr;
  Engine::UI::Button* equipedBtn = nullptr;
  int64_t priceMoney = 0;
  int32_t priceAd = 0;
  int32_t numAdCur = 0;
  int32_t idxRank = 0;                      // rank of the card (and of the inventory item)
  Engine::UI::Image* bgImage = nullptr;     // scene
  std::vector<std::string> bgSprites;       // scene: one per rank
  int32_t idxContent = -1;                  // gear index
  int32_t idxType = 0;                      // 0 hand attack, 1 spring speed
  MOX_GearShopController* gearController = nullptr;
  std::array<int32_t, 6> dataRankAd{0, 1, 2, 3, 4, 5};  // advertisements per rank (entry 10)
  Engine::GameObject* lockRebirthGroup = nullptr;       // scene: the lock overlay
  Engine::UI::Button* lockRebirthButton = nullptr;
  Engine::UI::Text* lockRebirthText = nullptr;
  bool isLock = false;
  Engine::GameObject* handTut = nullptr;  // scene: the tutorial's hand pointer

  int32_t BuyStatus() const { return buyStatus; }
  /// Sets the state and shows the buttons that go with it.
  void BuyStatus(int32_t status);
  /// The rank whose advertisement count equals `numAd` (entry 10 overwrites the counts when the
  /// configuration has answered); rank and background stay as they were when none matches.
  void SetIndexRank(int32_t numAd);
  /// Shows "(watched/needed)" on the advertisement price.
  void UpdateAdText();
  /// Locks the card until rebirth `stage` (shown as "Rebirth {stage} Needed"), or unlocks it.
  void SetLock(bool lock, int32_t stage = 0);
  /// Binds the buttons to the controller (once per card).
  void BindButtons();
  /// Shows the tutorial's hand pointer under `parent` (or hides it).
  void SetHandTut(bool isOn, Engine::Transform* parent);

 private:
  void RefreshButtons();
  int32_t buyStatus = 0;
  bool bound_ = false;
};
