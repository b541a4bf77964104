#pragma once
// MOX_ItemInventory — one entry of the inventory bar: the owned item it shows and whether it is in
// use. Clicking it (ClickBtn) asks the inventory to put it to use or away. The button look (icon,
// background, tint) joins it with the HUD.
#include "Data/MOX_ItemData.h"
#include "Engine/Core/Object.h"

class MOX_InventoryItemController;

class MOX_ItemInventory : public Engine::Component {
 public:
  bool isUsed = false;
  MOX_ItemData _itemData;
  MOX_InventoryItemController* _inventoryController = nullptr;
  bool interactable = true;  // the button accepts clicks

  bool IsUsed() const { return isUsed; }
  void IsUsed(bool value) { isUsed = value; }
  const MOX_ItemData& ItemData() const { return _itemData; }

  /// Keeps the item and the controller; not in use.
  void Setup(const MOX_ItemData& itemData, MOX_InventoryItemController* controller);
  /// The entry's button: the controller decides the new use state. Ignored while not interactable.
  void ClickBtn();
};
