#pragma once
// MOX_InventoryItemController — the inventory: the owned items, stored under
// "DataItemInventoryOwned" (MOX_SavePref) and restored at start, one MOX_ItemInventory entry per
// owned item (index-aligned with dataItemsInventoryOwned._list), and the slot of each item type
// (the gear entry of that type, or the brainrot in use).
//
// Using an entry: a brainrot goes into the player's hand (MOX_PlayerProcessing::SetUseBrainrot);
// gear use is handed to the player the same way once the player carries gear. At most one brainrot
// and one item of each gear type are in use; the use state is not stored.
//
// Entries are taken from the pool (MOX_PoolManager::GetItemInventory) when it has a template, else
// made under this component's object. The bar's width layout belongs to the HUD.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_DataItemList.h"
#include "Data/MOX_ListItemPriorities.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_ItemInventory;

class MOX_InventoryItemController : public MOX_Singleton<MOX_InventoryItemController> {
 public:
  int32_t maxShowItem = 8;
  MOX_DataItemList dataItemsInventoryOwned;                   // owned items, aligned with the entries
  std::vector<MOX_ItemInventory*> listItemInventory;          // every entry
  std::vector<MOX_ItemInventory*> listItemBrainrotInventory;  // the brainrot entries
  std::map<MOX_ItemType, MOX_ItemInventory*> itemTypeCur;     // slot per type; nullptr = empty
  std::string dataItemBrainrotStr;                            // scene: JSON of the brainrot templates
  MOX_ListItemPriorities dataItemBrainrot;
  std::string dataItemGearStr;                                // scene: JSON of the gear templates
  MOX_ListItemPriorities dataItemGear;
  bool isGetDataRemote = false;                               // the templates have been read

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
  /// The brainrot template of id `idBrainrot` (a copy); a default brainrot item with that id and an
  /// error line when the id has no template.
  MOX_ItemData BrainrotTemplate(int32_t idBrainrot) const;

  /// Click handling of an entry: decides the new use state and acts on it.
  void OnClickItem(MOX_ItemInventory* item);
  void ChangeUseBrainrot(const std::shared_ptr<MOX_BrainrotData>& brainrotData, bool isUse);

  /// Parses the template texts (remote entries 4 and 5 when the configuration has answered).
  void LoadTemplates();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine IEWaitGetData();
  MOX_ItemInventory* NewEntry(const MOX_ItemData& data);
  void Save() const;
};
