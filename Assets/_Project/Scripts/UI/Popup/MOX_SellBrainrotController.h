#pragma once
// MOX_SellBrainrotController — the sell window, a popup of the HUD's queue shown while the player
// stands in the sell zone (with the blocker, interrupting): one row (MOX_SellContentItem) per
// ordinary brainrot in the inventory, in inventory order, with its picture, name, level and sell
// price (SellPriceCur); lucky blocks are never listed, and brainrots on base slots are not in the
// inventory. A row's sell button and the sell-all button each ask the confirmation dialog
// (MOX_Warning) first; on yes the brainrots leave the inventory and their prices go to the wallet
// (sell-all: one wallet change for the lot). With nothing to sell the window says so.
//
// A sale pays only for a brainrot still in the inventory when the player says yes: a row whose
// entry has gone (or now holds another brainrot) meanwhile sells nothing. A record with a negative
// sell price is listed at 0 with an error line, so selling never costs money.
//
// While open, the wallet display is lifted above the window's blocker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_ItemInventory;
class MOX_ChangeColorSprite;
class MOX_ScrollList;
class MOX_Warning;
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

class MOX_SellContentItem : public Engine::Component {
 public:
  Engine::UI::Image* avatar = nullptr;
  MOX_ChangeColorSprite* avatarChangeColor = nullptr;
  Engine::UI::Image* frame = nullptr;
  Engine::UI::Text* nameText = nullptr;
  Engine::UI::Text* levelText = nullptr;
  Engine::UI::Text* priceText = nullptr;
  Engine::UI::Button* sellButton = nullptr;
  MOX_ItemInventory* itemInventory = nullptr;  // the inventory entry the row sells
  int64_t sellPrice = 0;
  std::shared_ptr<MOX_BrainrotData> record;    // the entry's brainrot when the row was filled
  /// The row is shown (listed).
  bool IsShown() const;
};

class MOX_SellBrainrotController : public MOX_IPopup {
 public:
  static inline const std::string kAskOne = "<size=36><color=#FFFFFF>你想卖\n这个脑腐?</color></size>";
  static inline const std::string kAskAll = "<size=36><color=#FFFFFF>你想卖\n所有脑腐?</color></size>";

  Engine::UI::Button* sellAllButton = nullptr;       // scene
  Engine::Transform* content = nullptr;              // scene: the rows' container
  MOX_ScrollList* scroll = nullptr;                  // scene: lays the rows out and scrolls them (may be null)
  std::vector<std::string> frameItems;               // scene: frame sprite per rank index 0..6
  Engine::GameObject* textNoHaveBrainrot = nullptr;  // scene: shown when nothing can be sold
  std::vector<MOX_SellContentItem*> items;           // the rows made so far, reused in order
  MOX_Warning* warning = nullptr;                    // the confirmation dialog (the HUD's)
  bool isShowPopup = false;                          // the last request of the sell zone

  /// The sell zone: true refreshes and opens the window, false closes it.
  void ShowPopupSellBrainrot(bool status);
  /// Lists the inventory's ordinary brainrots.
  void UpdateContent();
  /// Asks, then sells the row's brainrot.
  void ClickSellButton(MOX_SellContentItem* item);
  /// Asks, then sells every listed brainrot (nothing when no row is shown).
  void OnClickSellAllButton();
  /// Some entry is an ordinary brainrot.
  static bool CheckHaveTrueBrainrot(const std::vector<MOX_ItemInventory*>& entries);
  /// No row is shown.
  bool CheckNoHaveItemActive() const;
  /// The shown rows, in order.
  std::vector<MOX_SellContentItem*> ShownRows() const;

  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;
  void ClosePopup() override;

  /// What the last confirmed sale paid and how many brainrots it sold (not stored).
  int64_t lastSalePrice = 0;
  int32_t lastSaleCount = 0;

 protected:
  void Start() override;

 private:
  MOX_SellContentItem* NewRow();
  /// Sells the row's brainrot if it is still in the inventory; its price, or -1 when not sold.
  int64_t SellRow(MOX_SellContentItem* row);
};
