#pragma once
// MOX_InventoryItemController — the inventory: the owned items, stored under
// "DataItemInventoryOwned" (MOX_SavePref) and restored at start, one MOX_ItemInventory entry per
// owned item (index-aligned with dataItemsInventoryOwned._list), and the slot of each item type
// (the gear entry of that type, or the brainrot in use).
//
// Using an entry (tapping its button): a brainrot goes into the player's hand
// (MOX_PlayerProcessing::SetUseBrainrot), a hand-attack item is put in the hand
// (SetUseHandAttack; the HUD's attack button shows exactly while it is worn), a spring-speed item
// is worn (SetChangeSpringSpeed). At most one brainrot and one item of each gear type are in use;
// the use state is not stored.
//
// Entries are taken from the pool (MOX_PoolManager::GetItemInventory) when it has a template, else
// made under `scrollview` (or this component's object). The bar lies along the bottom of the HUD,
// above the banner box: entry i sits in cell i of `grid` from the bar's left edge, less the scroll
// offset, and the bar is as wide as the cells shown (UpdateLayout). With more entries than
// maxShowItem the bar scrolls: a drag along it (MOX_InventoryScroll, through the UI event system)
// moves the entries; entries scrolled out of the bar are hidden. A press that scrolled the bar
// does not use the entry it lifts on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_DataItemList.h"
#include "Data/MOX_ListItemPriorities.h"
#include "Engine/UI/EventSystem.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_ItemInventory;
namespace Engine::UI {
class RectTransform;
}

/// The bar's cells: size of one entry and the space between entries and around them (pixels).
struct MOX_GridLayout {
  glm::vec2 cellSize{120.f, 120.f};
  glm::vec2 spacing{12.f, 12.f};
};

class MOX_InventoryItemController;

/// On the bar: a drag along it scrolls the entries.
class MOX_InventoryScroll : public Engine::Component, public Engine::UI::IDragHandler {
 public:
  MOX_InventoryItemController* inventory = nullptr;
  /// Travel (pixels) after which a press counts as a scroll, not a tap.
  static constexpr float kTapSlop = 12.f;
  void OnDrag(const Engine::UI::PointerEventData& e) override;
  /// True while the finger that scrolled the bar is still on the screen (its lift included).
  bool Scrolled() const;

 private:
  int scrollFinger_ = -1;
  glm::vec2 scrollPress_{0.f};  // where that finger's scrolling press began
};

class MOX_InventoryItemController : public MOX_Singleton<MOX_InventoryItemController> {
 public:
  /// Height of the bar's bottom over the screen's bottom edge (canvas units): clear of the banner
  /// box at the bottom of the screen, the taller (tablet) banner included, with a cell spacing between.
  float BottomMargin() const;
  Engine::UI::RectTransform* scrollview = nullptr;  // scene: the bar, width set by UpdateLayout
  MOX_GridLayout grid;                              // scene: cells of the bar
  int32_t maxShowItem = 8;
  MOX_DataItemList dataItemsInventoryOwned;                   // owned items, aligned with the entries
  std::vector<MOX_ItemInventory*> listItemInventory;          // every entry
  std::vector<MOX_ItemInventory*> listItemBrainrotInventory;  // the brainrot entries
  std::map<MOX_ItemType, MOX_ItemInventory*> itemTypeCur;     // slot per type; nullptr = empty
  std::string dataItemBrainrotStr;                            // scene: JSON of the brainrot templates
  MOX_ListItemPriorities dataItemBrainrot;
  std::vector<std::string> brainrotSprites;                   // scene: brainrot icons
  std::string dataItemGearStr;                                // scene: JSON of the gear templates
  MOX_ListItemPriorities dataItemGear;
  std::vector<std::string> gearSprites;                       // scene: gear icons
  std::vector<std::string> bgSprites;                         // scene: entry background per rank
  bool isGetDataRemote = false;                               // the templates have been read
  int32_t numBrainrotData = 150;                              // templates the generator makes

  /// Adds a copy of `data` (a gear type that has an entry is replaced in place) and stores the
  /// list; isSwitchUse puts the new item to use at once.
  void AddItem(const MOX_ItemData& data, bool isSwitchUse = false);
  /// Removes the entry and its record (putting it away first when in use) and stores the list.
  void RemoveItem(MOX_ItemInventory* item);
  /// The slot of a type (nullptr when empty).
  MOX_ItemInventory* GetItemTypeCur(MOX_ItemType itemType) const;
  /// Puts away the brainrot in use, if any.
  void CheckUsingBrainrot();
  /// Makes every brainrot entry clickable or not.
  void SetInteractBrainrotItem(bool canInteract = true);
  /// True when some brainrot entry has _idxSprite = idx.
  bool CheckHaveBrainrot(int32_t idx) const;
  /// Sprite idx of the brainrot / gear icons; the last one when idx is beyond the array (and for a
  /// negative idx the first); empty when there are none.
  std::string GetBrainrotSpriteAtIndex(int32_t idx) const;
  std::string GetGearSpriteAtIndex(int32_t idx) const;
  const std::vector<std::string>& BrainrotSprites() const { return brainrotSprites; }
  /// Width of the bar for `itemCount` entries: 0 for none, else n cells and n + 1 spacings
  /// (n = min(itemCount, maxShowItem)), plus half a cell when more are hidden.
  void UpdateLayout(int32_t itemCount);
  float BarWidth(int32_t itemCount) const;
  /// Width of all `itemCount` entries in a row (cells and spacings).
  float ContentWidth(int32_t itemCount) const;
  /// How far the bar scrolls (canvas units from the first entry), 0 .. ContentWidth - BarWidth.
  float ScrollOffset() const { return scrollOffset; }
  float MaxScroll() const;
  /// Scrolls by `units` (positive: towards the later entries), clamped, and lays the entries out.
  void ScrollBy(float units);
  /// Scrolls as little as needed for entry i to lie whole on the bar (no change when it does, or
  /// when there is no entry i).
  void ScrollIntoView(size_t i);
  /// The scroll of the bar (nullptr until the bar is made).
  MOX_InventoryScroll* scroll = nullptr;
  /// Puts entry i of the bar in its cell (its button's rectangle under `scrollview`).
  void PlaceEntry(MOX_ItemInventory* entry, size_t i) const;

  /// The brainrot template of id `idBrainrot` (a copy); a default brainrot item with that id and an
  /// error line when the id has no template.
  MOX_ItemData BrainrotTemplate(int32_t idBrainrot) const;

  /// Click handling of an entry: decides the new use state and acts on it.
  void OnClickItem(MOX_ItemInventory* item);
  void ChangeUseBrainrot(const std::shared_ptr<MOX_BrainrotData>& brainrotData, bool isUse);
  /// The hand-attack item `itemTypeId` in hand or not; the HUD's attack button follows.
  void ChangeSlapHand(int32_t itemTypeId, bool isUse);
  /// The spring-speed item `idUse` worn or not.
  void ChangeSpringSpeed(int32_t idUse, bool isUse);

  /// Template generator (a tool): numBrainrotData brainrot templates "Brainrot i", sprite and
  /// item id i, rank 0, an empty record.
  void GenerateBrainrotTemplates();

  /// Parses the template texts (remote entries 4 and 5 when the configuration has answered).
  void LoadTemplates();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine IEWaitGetData();
  Engine::Routine IELayoutNextFrame();
  MOX_ItemInventory* NewEntry(const MOX_ItemData& data);
  void PlaceEntries() const;
  void Save() const;
  float scrollOffset = 0.f;
};
