#pragma once
// MOX_ItemInventory — one entry of the inventory bar: the owned item it shows, its button, its
// background (by rank) and icon (by sprite index, tinted by a brainrot's variant, with its mark over
// it) and whether it is in use. A press on its button (or ClickBtn) asks the inventory to put it to use or away; the
// button is bound at the entry's first frame. Not interactable: presses are ignored.
#include <string>
#include <vector>

#include "Data/MOX_ItemData.h"
#include "Engine/Core/Object.h"

class MOX_InventoryItemController;
class MOX_ChangeColorSprite;
namespace Engine::UI {
class Button;
class Image;
}  // namespace Engine::UI

class MOX_ItemInventory : public Engine::Component {
 public:
  Engine::UI::Button* btn = nullptr;           // the entry's button (made at creation when unset)
  Engine::UI::Image* bgImage = nullptr;        // background, one sprite per rank
  std::vector<std::string> bgSprites;          // the controller's when empty
  Engine::UI::Image* iconItem = nullptr;       // the item's icon
  Engine::UI::Image* iconMark = nullptr;       // drawn over the icon: its mark sprite, if it has one
  MOX_ChangeColorSprite* iconChangeColor = nullptr;  // tint and rainbow mode of the icon
  bool isUsed = false;
  MOX_ItemData _itemData;
  MOX_InventoryItemController* _inventoryController = nullptr;
  bool interactable = true;  // the button accepts presses (mirrored onto btn)

  bool IsUsed() const { return isUsed; }
  void IsUsed(bool value) { isUsed = value; }
  const MOX_ItemData& ItemData() const { return _itemData; }

  /// Keeps the item and the controller, sets background, icon and tint; not in use.
  void Setup(const MOX_ItemData& itemData, MOX_InventoryItemController* controller);
  /// The entry's button: the controller decides the new use state. Ignored while not interactable.
  void ClickBtn();
  /// Background, icon, mark and tint from the item and the inventory's sprite lists now (Setup
  /// does this; the inventory again at its start, once the scene has given it the sprites).
  void ShowLook();
  /// Name of the sprite drawn over icon `icon` (shown when the sprites know it).
  static std::string MarkSprite(const std::string& icon);
  /// Shows over `icon` its mark sprite when its look has one; hides `mark` otherwise.
  static void ShowIconMark(const Engine::UI::Image& icon, Engine::UI::Image& mark);
  /// Button, background and icon made when the scene gave none.
  void EnsureParts();
  void SetInteractable(bool value);

 protected:
  void Awake() override;
  void Start() override;
};
