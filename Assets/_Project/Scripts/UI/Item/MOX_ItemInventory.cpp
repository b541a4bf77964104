#include "UI/Item/MOX_ItemInventory.h"

#include "UI/MOX_InventoryItemController.h"

void MOX_ItemInventory::Setup(const MOX_ItemData& itemData, MOX_InventoryItemController* controller) {
  _itemData = itemData;
  _inventoryController = controller;
  isUsed = false;
}

void MOX_ItemInventory::ClickBtn() {
  if (!interactable || !_inventoryController) return;
  _inventoryController->OnClickItem(this);
}
