/*
 * Builds and dresses one inventory entry and forwards its presses. Setup stores the item and its
 * controller and then redraws; ShowLook can be repeated alone when the controller's sprite lists
 * have changed. The redraw makes sure the parts exist first, so Setup does not depend on Awake
 * having run. Entries are reused for other items, so each redraw also has to undo what the
 * previous item left, such as its mark and tint.
 */
#include "UI/Item/MOX_ItemInventory.h"

#include "Data/MOX_BrainrotVariant.h"
#include "Engine/Render/Sprites.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "UI/MOX_InventoryItemController.h"

// "sword" gives "sword_mark". An empty icon name gives "_mark", which is why ShowIconMark tests
// the icon's own name as well.
std::string MOX_ItemInventory::MarkSprite(const std::string& icon) { return icon + "_mark"; }

void MOX_ItemInventory::ShowIconMark(const Engine::UI::Image& icon, Engine::UI::Image& mark) {
  const std::string name = MarkSprite(icon.sprite());
  const bool hasMark = !icon.sprite().empty() && Engine::Render::Sprites::IsDefined(name);
  mark.SetSprite(hasMark ? name : std::string());
  mark.gameObject()->SetActive(hasMark);
}

void MOX_ItemInventory::Awake() { EnsureParts(); }

void MOX_ItemInventory::Start() {
  // The button is bound once, at the entry's first frame; a pooled entry keeps its binding.
  if (btn) btn->onClick.Add([this] { ClickBtn(); });
}

// Each step fills only a part that is still null, so repeated calls are harmless and scene parts
// are kept. The icon has to come before the mark and the colour component, since both are attached
// to it.
void MOX_ItemInventory::EnsureParts() {
  Engine::GameObject* go = gameObject();
  if (!go->GetComponent<Engine::UI::RectTransform>()) go->AddComponent<Engine::UI::RectTransform>();
  if (!bgImage) bgImage = go->GetComponent<Engine::UI::Image>();
  if (!bgImage) bgImage = go->AddComponent<Engine::UI::Image>();
  if (!btn) btn = go->GetComponent<Engine::UI::Button>();
  if (!btn) btn = go->AddComponent<Engine::UI::Button>();
  if (!iconItem) {
    Engine::GameObject* icon = Engine::GameObject::Create("Icon", transform());
    auto* rt = icon->AddComponent<Engine::UI::RectTransform>();
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    // With the anchors stretched over the entry, the negative size is a margin: an entry of 100 by
    // 100 gets an icon of 84 by 84.
    rt->sizeDelta = {-16.f, -16.f};
    iconItem = icon->AddComponent<Engine::UI::Image>();
    iconItem->SetRaycastTarget(false);  // presses go to the entry's button
  }
  if (!iconMark) {
    Engine::GameObject* mark = Engine::GameObject::Create("Mark", iconItem->transform());
    auto* rt = mark->AddComponent<Engine::UI::RectTransform>();
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    iconMark = mark->AddComponent<Engine::UI::Image>();
    iconMark->SetRaycastTarget(false);
  }
  if (!iconChangeColor) iconChangeColor = iconItem->gameObject()->GetComponent<MOX_ChangeColorSprite>();
  if (!iconChangeColor) iconChangeColor = iconItem->gameObject()->AddComponent<MOX_ChangeColorSprite>();
  if (!iconChangeColor->image) iconChangeColor->image = iconItem;
  // SetInteractable skips a missing button and only keeps the flag, so the flag is applied here
  // once the button exists.
  if (btn) btn->SetInteractable(interactable);
}

// Both fields must be stored before ShowLook, which reads them.
void MOX_ItemInventory::Setup(const MOX_ItemData& itemData, MOX_InventoryItemController* controller) {
  _itemData = itemData;
  _inventoryController = controller;
  ShowLook();
  isUsed = false;
}

void MOX_ItemInventory::ShowLook() {
  EnsureParts();
  MOX_InventoryItemController* controller = _inventoryController;
  // The entry's own list wins when it has sprites. Without a controller the own list is taken even
  // if empty, which avoids reading through a null pointer.
  const std::vector<std::string>& backgrounds = !bgSprites.empty() || !controller ? bgSprites : controller->bgSprites;
  if (!backgrounds.empty()) {
    const size_t rank = _itemData._idxRank < 0 ? 0 : static_cast<size_t>(_itemData._idxRank);
    // Ranks are clamped to the list: with 6 backgrounds, rank -1 uses sprite 0 and rank 7 uses
    // sprite 5.
    bgImage->SetSprite(backgrounds[rank < backgrounds.size() ? rank : backgrounds.size() - 1]);
  }
  const bool gear = _itemData._type != MOX_ItemType::brainrot;
  if (controller)
    iconItem->SetSprite(gear ? controller->GetGearSpriteAtIndex(_itemData._idxSprite)
                             : controller->GetBrainrotSpriteAtIndex(_itemData._idxSprite));
  // Has to follow the icon's sprite change, because the mark's name is built from the sprite the
  // icon has now.
  ShowIconMark(*iconItem, *iconMark);
  const MOX_BrainrotData* record = _itemData._brainrotData.get();
  // Only basic brainrots take a variant tint. Gear, other brainrot types and a missing record go
  // back to plain white with the rainbow off.
  if (!gear && record && record->typeBrainrot == MOX_TypeBrainrot::basicBrainrot) {
    iconChangeColor->SetColor(MOX_BrainrotVariant::GetUITint(record->typeVariant),
                              MOX_BrainrotVariant::IsRainbow(record->typeVariant));
  } else {
    iconChangeColor->SetColor(glm::vec4(1.f), false);
  }
}

void MOX_ItemInventory::SetInteractable(bool value) {
  interactable = value;
  if (btn) btn->SetInteractable(value);
}

void MOX_ItemInventory::ClickBtn() {
  // The flag is tested here too, because ClickBtn can be called directly without passing through
  // the button.
  if (!interactable || !_inventoryController) return;
  // A press that scrolled the bar lifts on some entry: that is no tap.
  if (_inventoryController->scroll && _inventoryController->scroll->Scrolled()) return;
  _inventoryController->OnClickItem(this);
}
