#pragma once
// MOX_GearShopController — the gear shop, a popup of the HUD's queue shown while the player stands
// in the gear-shop zone (with the blocker, interrupting) and closed by its close button or by
// leaving the zone. It lists every item of the gear table (remote entry 6, else the scene's text),
// one card per gear index: hand-attack items (held for slapping) and spring-speed items (worn for
// speed). An item is bought with money, or with rewarded advertisements watched one by one (the
// count per item is stored under "DataGearAdWatch" and survives restarts), or waits locked until
// the rebirth stage whose record names it. Bought items are owned for good ("DataGear": 0 not
// owned, 1 owned, 2 equipped); one item per gear type is equipped, and equipping hands the item's
// inventory template to the inventory, which puts it in the player's hand or on the feet.
//
// Cards are taken from the pool (MOX_PoolManager::GetGearContentItem) and parented to `content`;
// without a pool template a bare card (no texts or buttons) keeps the logic working. Free cards
// come first, then the rebirth cards in rebirth order; `LayoutCards` puts them in a grid by that
// order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/MOX_ListDataRebirth.h"
#include "Data/MOX_ListGearData.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_GearContentItem;
namespace Engine::UI {
class RectTransform;
}

class MOX_GearShopController : public MOX_IPopup {
 public:
  static constexpr int kEntryGearTable = 6;
  static constexpr int kEntryRankAds = 10;
  /// Gear indexes from here on are the coils the coil-gift circle offers.
  static constexpr int32_t kFirstCoil = 8;

  MOX_GearShopController() {
    startLocalScale = {0.3f, 0.3f, 0.3f};
    endLocalScale = {1.f, 1.f, 1.f};
    duration = 0.5f;
    isOffAd = true;
  }

  std::string dataAllGearStr;              // scene: JSON of the gear table (entry 6 replaces it)
  MOX_ListGearData dataAllGear;            // the parsed table
  Engine::Transform* content = nullptr;    // scene: parent of the cards
  std::vector<int32_t> dataGear;           // per gear index: 0 not owned, 1 owned, 2 equipped (stored)
  std::vector<int32_t> dataGearAdWatch;    // per gear index: advertisements watched (stored)
  std::vector<MOX_GearContentItem*> items; // the cards, one per gear index
  MOX_ListDataRebirth dataRebirth;         // the map's rebirth table
  bool isSetDataRebirth = false;           // the rebirth locks have been applied
  int32_t count = 0;                       // running position of the card ordering
  bool isShowFrame = false;                // last ShowFrame request
  bool isGetData = false;                  // the table is read and the cards are built
  /// Grid of the cards under `content` (canvas units): cell size, gap and columns.
  glm::vec2 cardSize{200.f, 290.f};
  glm::vec2 cardGap{12.f, 12.f};
  int32_t columns = 6;

  /// Opens (true: blocking, interrupting) or closes the shop.
  void ShowFrame(bool status);
  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;
  void ClosePopup() override;

  /// A card's button: equip an owned item, or buy (with an advertisement when isAd, else money).
  void OnClickButton(MOX_GearContentItem* card, bool isAd);
  /// A uniformly drawn gear index from kFirstCoil on that is not owned, or −1 when there is none.
  int32_t GetAnItemNotOwned() const;
  /// Gives gear `idx` for free (as a purchase) and removes its lock.
  void SetGetItemMap(int32_t idx);
  /// True when the card of that gear index exists and is not locked.
  bool CheckHaveItem(int idxItem) const;
  /// Applies the rebirth locks again for the stored rebirth stage (after a rebirth).
  void SetItemRebirthUnlock();
  /// Tutorial aids: the card at that gear index (null outside), its money button's rectangle, the
  /// close button's rectangle.
  MOX_GearContentItem* GetItemIndex(int32_t idxTutItem) const;
  Engine::UI::RectTransform* GetBtnBuyMoney(int32_t idxTutItem) const;
  Engine::UI::RectTransform* GetRectButonClose() const;
  const MOX_ListGearData& DataAllGear() const { return dataAllGear; }

  /// The state of gear `idx` (0 beyond the stored list).
  int32_t StateOf(int32_t idx) const;
  /// The gear equipped of inventory type `type` (1 hand attack, 2 spring speed), or −1.
  int32_t EquippedOfType(int32_t idxType) const;
  /// Reads the table, the stored lists, and builds the cards (the first frame does it; callable again).
  void LoadAndBuild();
  /// Puts the cards in the grid by sibling order.
  void LayoutCards();

 protected:
  void Start() override;

 private:
  void ReadTable();
  /// The inventory has a gear template for `idx` (an error line when not): only such items are sold.
  bool CanHold(int32_t idx) const;
  void UpdateContent();
  MOX_GearContentItem* NewCard();
  void CompletePurchase(MOX_GearContentItem* card);
  void ApplyRebirthLocks();
  Engine::Routine IEWaitRebirthData();
  Engine::Routine IEOrderCards();
  Engine::Routine IEHighlightMoney();
  void PadStored(std::vector<int32_t>& list) const;
  Engine::RoutineHandle highlight_;
};
