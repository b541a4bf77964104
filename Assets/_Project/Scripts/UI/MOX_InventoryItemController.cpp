/*
 * Keeps the player's owned items as a scrolling bar of entries, saves them, and passes on to the
 * player which item is in use. Awake rebuilds the entries from the stored list, and AddItem and
 * RemoveItem then change the records, the entries and the save together. listItemInventory and
 * dataItemsInventoryOwned._list are matched by index, so a change to one needs the same change to
 * the other. Presses, and the switches made by the code itself, go through OnClickItem, which
 * updates itemTypeCur and calls the Change method for the item's type. Layout is derived from the
 * entry count and scrollOffset, so the count must be current before UpdateLayout runs.
 */
#include "UI/MOX_InventoryItemController.h"

#include <algorithm>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Touch.h"
#include "Engine/Services/HouseAdScreen.h"
#include "Engine/Storage/Json.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_CanvasManager.h"

namespace {
constexpr int kEntryBrainrotItems = 4;
constexpr int kEntryGearItems = 5;

// Anything that is not a brainrot counts as gear, so a new item type would get the gear rules:
// AddItem replaces the current entry, and OnClickItem toggles it.
bool IsGear(MOX_ItemType t) { return t != MOX_ItemType::brainrot; }

const std::string& SpriteAt(const std::vector<std::string>& sprites, int32_t idx) {
  // Static because a reference is returned; a local string would be gone by the time the caller
  // read it.
  static const std::string kNone;
  if (sprites.empty()) return kNone;
  if (idx < 0) return sprites.front();
  // An index past the end takes the last sprite: with 3 sprites, index 7 becomes 2.
  return sprites[std::min(static_cast<size_t>(idx), sprites.size() - 1)];
}

// The bar along the bottom of the HUD, made when the scene gave none: under the scene's canvas, or
// a canvas of its own. Without an event system no button would hear a press, so the bar brings one.
Engine::UI::RectTransform* MakeBar(Engine::Transform* fallbackParent, const MOX_GridLayout& grid, float bottom) {
  Engine::UI::Canvas* canvas = Engine::FindObjectOfType<Engine::UI::Canvas>();
  if (!canvas) {
    Engine::GameObject* root = Engine::GameObject::Create("InventoryCanvas", fallbackParent);
    root->AddComponent<Engine::UI::RectTransform>();
    canvas = root->AddComponent<Engine::UI::Canvas>();
  }
  if (!Engine::UI::EventSystem::current() && !Engine::FindObjectOfType<Engine::UI::EventSystem>(true))
    canvas->gameObject()->AddComponent<Engine::UI::EventSystem>();
  Engine::GameObject* bar = Engine::GameObject::Create("InventoryBar", canvas->transform());
  auto* rt = bar->AddComponent<Engine::UI::RectTransform>();
  // Anchor and pivot both sit at the bottom centre, so the bar widens evenly to both sides as
  // UpdateLayout sets its width.
  rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
  rt->pivot = {0.5f, 0.f};
  rt->anchoredPosition = {0.f, bottom};
  rt->sizeDelta = {0.f, grid.cellSize.y + 2.f * grid.spacing.y};
  // A faint strip under the entries. It takes no touches (a drag on an entry scrolls the bar), so the
  // bar never hides the world behind it from a tap, even while it is empty and zero wide.
  auto* strip = bar->AddComponent<Engine::UI::Image>();
  strip->SetSprite("panel");
  strip->SetColor({1.f, 1.f, 1.f, 0.35f});
  strip->SetRaycastTarget(false);
  return rt;
}

void ParseTemplates(const std::string& text, MOX_ListItemPriorities& out, const char* what) {
  if (text.empty()) return;
  std::string why;
  // Parsed into a local first: a text that fails leaves the templates already in `out` untouched.
  MOX_ListItemPriorities parsed;
  if (!Engine::Json::Read(text, parsed, &why)) {
    Engine::Log::Errorf("inventory: the {} templates do not parse: {}", what, why);
    return;
  }
  out = std::move(parsed);
}
}  // namespace

void MOX_InventoryItemController::Start() {
  // The entries restored at creation were made before the scene gave the sprite lists.
  for (MOX_ItemInventory* entry : listItemInventory)
    if (entry) entry->ShowLook();
  StartCoroutine(IEWaitGetData());
  // Awake creates entries without sizing the bar; this is the layout that gives it a width and
  // puts them in place.
  UpdateLayout(static_cast<int32_t>(listItemInventory.size()));
}

void MOX_InventoryItemController::Awake() {
  // The bar has to exist before the stored list is read, because NewEntry parents each entry to
  // it.
  if (!scrollview) scrollview = MakeBar(transform(), grid, BottomMargin());
  scroll = scrollview->gameObject()->GetComponent<MOX_InventoryScroll>();
  if (!scroll) scroll = scrollview->gameObject()->AddComponent<MOX_InventoryScroll>();
  scroll->inventory = this;
  // The stored list is read at creation, so items added in the first frame (before Start) are kept.
  for (MOX_ItemType t : {MOX_ItemType::brainrot, MOX_ItemType::handAttack, MOX_ItemType::springSpeed})
    itemTypeCur[t] = nullptr;
  auto stored = MOX_SavePref::GetDataItemInventoryOwned();
  if (stored && !stored->_list.empty()) {
    dataItemsInventoryOwned = *stored;
    for (const MOX_ItemData& record : dataItemsInventoryOwned._list) {
      MOX_ItemInventory* entry = NewEntry(record);
      // Added before the null check, so that entry i keeps standing for record i.
      listItemInventory.push_back(entry);
      if (!entry) continue;
      // Gear is put in its slot without being switched on, so AddItem can find it and replace it.
      // A brainrot slot stays empty, since there a filled slot means the brainrot is in use.
      if (IsGear(record._type))
        itemTypeCur[record._type] = entry;
      else
        listItemBrainrotInventory.push_back(entry);
    }
  } else {
    dataItemsInventoryOwned = MOX_DataItemList{};
  }
}

Engine::Routine MOX_InventoryItemController::IEWaitGetData() {
  LoadTemplates();
  co_await Engine::NextFrame{};
  // Raised a frame after the templates were read, so code that waits for the flag finds them
  // loaded.
  isGetDataRemote = true;
}

void MOX_InventoryItemController::LoadTemplates() {
  std::string text;
  // The fetched text replaces the built-in one only when the entry is there; otherwise the string
  // already held in the field is parsed.
  if (RemoteConfigManager::TryGetString(kEntryBrainrotItems, text)) dataItemBrainrotStr = text;
  if (RemoteConfigManager::TryGetString(kEntryGearItems, text)) dataItemGearStr = text;
  ParseTemplates(dataItemBrainrotStr, dataItemBrainrot, "brainrot");
  ParseTemplates(dataItemGearStr, dataItemGear, "gear");
}

MOX_ItemData MOX_InventoryItemController::BrainrotTemplate(int32_t idBrainrot) const {
  // The id is used directly as the position in the list, so the templates must stay in id order.
  if (idBrainrot >= 0 && static_cast<size_t>(idBrainrot) < dataItemBrainrot.priorities.size())
    return dataItemBrainrot.priorities[static_cast<size_t>(idBrainrot)].data;
  Engine::Log::Errorf("inventory: no brainrot item template for id {}", idBrainrot);
  // The stand-by record repeats the id and has null brainrot data, so callers still get an item of
  // the right type.
  return MOX_ItemData(MOX_ItemType::brainrot, idBrainrot, idBrainrot, 0, nullptr);
}

std::string MOX_InventoryItemController::GetBrainrotSpriteAtIndex(int32_t idx) const {
  return SpriteAt(brainrotSprites, idx);
}

std::string MOX_InventoryItemController::GetGearSpriteAtIndex(int32_t idx) const { return SpriteAt(gearSprites, idx); }

float MOX_InventoryItemController::BarWidth(int32_t itemCount) const {
  if (itemCount <= 0) return 0.f;
  const int32_t n = std::min(itemCount, maxShowItem);
  // n cells with a gap before, between and after them. With cells of 100, gaps of 10 and a limit
  // of 5, 3 items give 340; 8 items give 560 plus half a cell, 610, which puts the middle of the
  // sixth entry right on the edge.
  float width = static_cast<float>(n) * grid.cellSize.x + static_cast<float>(n + 1) * grid.spacing.x;
  if (itemCount > maxShowItem) width += grid.cellSize.x * 0.5f;
  return width;
}

float MOX_InventoryItemController::BottomMargin() const {
  // The banner box is laid out in canvas units of the same reference size as the HUD's.
  const float banner = std::max(Engine::Ads::HouseAdScreen::BannerSize(AdManager::kBannerWidthPhone).y,
                                Engine::Ads::HouseAdScreen::BannerSize(AdManager::kBannerWidthTablet).y);
  return banner + grid.spacing.y;
}

float MOX_InventoryItemController::ContentWidth(int32_t itemCount) const {
  if (itemCount <= 0) return 0.f;
  // The width of all entries without the display limit: 8 cells of 100 with gaps of 10 need 890.
  return static_cast<float>(itemCount) * grid.cellSize.x + static_cast<float>(itemCount + 1) * grid.spacing.x;
}

float MOX_InventoryItemController::MaxScroll() const {
  const auto n = static_cast<int32_t>(listItemInventory.size());
  // What does not fit on the bar: 890 - 610 = 280 for those 8 items. Up to maxShowItem both widths
  // are equal, so the bar does not scroll.
  return std::max(0.f, ContentWidth(n) - BarWidth(n));
}

void MOX_InventoryItemController::ScrollBy(float units) {
  // A positive amount moves the entries to the left. The clamp stops the scroll at the first and
  // the last entry.
  scrollOffset = std::clamp(scrollOffset + units, 0.f, MaxScroll());
  PlaceEntries();
}

void MOX_InventoryItemController::ScrollIntoView(size_t i) {
  if (i >= listItemInventory.size()) return;
  const float pitch = grid.cellSize.x + grid.spacing.x;
  const float left = static_cast<float>(i) * pitch;  // the offset that puts the entry first on the bar
  // The offset that puts the entry last on the bar, with one gap after it. For entry 6 of 8 with
  // the sizes above, left is 660 and right is 660 + 20 + 100 - 610 = 170.
  const float right = left + 2.f * grid.spacing.x + grid.cellSize.x - BarWidth(static_cast<int32_t>(listItemInventory.size()));
  // An offset between the two already shows the entry and stays as it is; from 0 it moves just to
  // 170. The min keeps the lower bound of the clamp from exceeding the upper one when the bar is
  // narrower than one entry with its gaps. ScrollBy takes a difference, hence the subtraction.
  ScrollBy(std::clamp(scrollOffset, std::min(right, left), left) - scrollOffset);
}

void MOX_InventoryItemController::UpdateLayout(int32_t itemCount) {
  if (scrollview) scrollview->sizeDelta.x = BarWidth(itemCount);
  // Fewer entries mean a smaller scroll range, so an offset that was valid before a removal may
  // now lie beyond the end.
  scrollOffset = std::clamp(scrollOffset, 0.f, MaxScroll());
  PlaceEntries();
}

void MOX_InventoryItemController::PlaceEntry(MOX_ItemInventory* entry, size_t i) const {
  if (!entry) return;
  auto* rt = entry->gameObject()->GetComponent<Engine::UI::RectTransform>();
  if (!rt) return;
  // Anchored to the bar's left edge, so x below is the distance from that edge to the entry's
  // middle.
  rt->anchorMin = rt->anchorMax = {0.f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = grid.cellSize;
  // With cells of 100, gaps of 10 and an offset of 30, entry 2 lies at 10 + 220 + 50 - 30 = 250.
  const float x = grid.spacing.x + static_cast<float>(i) * (grid.cellSize.x + grid.spacing.x) + grid.cellSize.x * 0.5f -
                  scrollOffset;
  rt->anchoredPosition = {x, 0.f};
  // Shown while its middle lies on the bar: scrolled-out entries never stick out past the screen.
  const float width = BarWidth(static_cast<int32_t>(listItemInventory.size()));
  const bool onBar = x >= 0.f && x <= width;
  if (entry->gameObject()->activeSelf() != onBar) entry->gameObject()->SetActive(onBar);
}

void MOX_InventoryScroll::OnDrag(const Engine::UI::PointerEventData& e) {
  if (!inventory) return;
  // Smaller movements still shift the bar, but only a drag beyond the slop marks the finger as
  // scrolling, so a slightly shaky tap can still count as a press.
  if (glm::length(e.position - e.pressPosition) > kTapSlop) {
    scrollFinger_ = e.fingerId;
    scrollPress_ = e.pressPosition;
  }
  const Engine::UI::Canvas* canvas = Engine::UI::Canvas::Of(gameObject());
  // Drag distances are in pixels and the offset is in canvas units: 30 pixels at a scale factor of
  // 2 scroll by 15.
  const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
  inventory->ScrollBy(-e.delta.x / scale);  // the entries follow the finger
}

bool MOX_InventoryScroll::Scrolled() const {
  const Engine::Input::Touch* t = scrollFinger_ >= 0 ? Engine::Input::FindTouch(scrollFinger_) : nullptr;
  // The press position is compared as well as the finger id, because ids are reused: a later touch
  // with the same id that started elsewhere does not count as this scroll.
  return t && t->startPosition == scrollPress_;
}

void MOX_InventoryItemController::PlaceEntries() const {
  for (size_t i = 0; i < listItemInventory.size(); ++i) PlaceEntry(listItemInventory[i], i);
}

Engine::Routine MOX_InventoryItemController::IELayoutNextFrame() {
  co_await Engine::NextFrame{};
  // The count is read after the wait, so several removals in one frame all lead to the same final
  // layout.
  UpdateLayout(static_cast<int32_t>(listItemInventory.size()));
}

void MOX_InventoryItemController::GenerateBrainrotTemplates() {
  dataItemBrainrot.priorities.clear();
  for (int32_t i = 0; i < numBrainrotData; ++i) {
    MOX_ItemPriorities p;
    p.name = "Brainrot " + std::to_string(i);
    // The id equals the list position, as BrainrotTemplate expects, and each template gets its own
    // data object.
    p.data = MOX_ItemData(MOX_ItemType::brainrot, i, i, 0, std::make_shared<MOX_BrainrotData>());
    dataItemBrainrot.priorities.push_back(std::move(p));
  }
}

// Takes an entry from the pool when there is one to take, else builds a new object. It does not
// register the entry: the callers add it to the lists.
MOX_ItemInventory* MOX_InventoryItemController::NewEntry(const MOX_ItemData& data) {
  MOX_ItemInventory* entry = nullptr;
  if (MOX_PoolManager::Ins && MOX_PoolManager::Ins->itemInventoryTemplate) {
    entry = MOX_PoolManager::Ins->GetItemInventory<MOX_ItemInventory>();
  }
  Engine::Transform* bar = scrollview ? scrollview->transform() : transform();
  if (!entry) {
    auto* go = Engine::GameObject::Create("ItemInventory", bar);
    entry = go->AddComponent<MOX_ItemInventory>();
  } else if (entry->transform()->parent() != bar) {
    entry->transform()->SetParent(bar, false);
  }
  entry->Setup(data, this);
  // A pooled entry may come back locked or hidden from earlier use, so both states are set anew.
  entry->SetInteractable(true);
  entry->gameObject()->SetActive(true);
  entry->transform()->SetSiblingIndex(entry->transform()->parent() ? entry->transform()->parent()->childCount() - 1 : 0);
  return entry;
}

void MOX_InventoryItemController::Save() const { MOX_SavePref::SetDataItemInventoryOwned(dataItemsInventoryOwned); }

void MOX_InventoryItemController::AddItem(const MOX_ItemData& data, bool isSwitchUse) {
  // Copied first, because the argument may refer to a record in the list or inside an entry, and
  // both are changed below.
  const MOX_ItemData copy = data;
  MOX_ItemInventory* slot = GetItemTypeCur(copy._type);
  if (IsGear(copy._type) && slot) {
    auto it = std::find(listItemInventory.begin(), listItemInventory.end(), slot);
    if (it != listItemInventory.end()) {
      // The new gear takes over the record at the old one's index, so the entry and its place on
      // the bar stay the same.
      dataItemsInventoryOwned._list[static_cast<size_t>(it - listItemInventory.begin())] = copy;
    } else {
      dataItemsInventoryOwned._list.push_back(copy);
    }
    Save();
    // Read before Setup rewrites the entry. The click below toggles isUsed, so it switches the new
    // gear on only if Setup has left the flag off. isSwitchUse plays no part in this branch.
    const bool wasUsed = slot->isUsed;
    slot->Setup(copy, this);
    if (wasUsed) OnClickItem(slot);
    return;
  }
  dataItemsInventoryOwned._list.push_back(copy);
  Save();
  MOX_ItemInventory* entry = NewEntry(copy);
  listItemInventory.push_back(entry);
  UpdateLayout(static_cast<int32_t>(listItemInventory.size()));
  if (IsGear(copy._type)) {
    if (isSwitchUse) OnClickItem(entry);
    return;
  }
  listItemBrainrotInventory.push_back(entry);
  // The brainrot in use is put down before the new one is taken up, so the player is told to stop
  // with the old data first. Without isSwitchUse nothing is in use afterwards.
  if (MOX_ItemInventory* inUse = GetItemTypeCur(MOX_ItemType::brainrot)) OnClickItem(inUse);
  itemTypeCur[MOX_ItemType::brainrot] = nullptr;
  if (isSwitchUse) OnClickItem(entry);
}

void MOX_InventoryItemController::RemoveItem(MOX_ItemInventory* item) {
  if (!item) return;
  auto it = std::find(listItemInventory.begin(), listItemInventory.end(), item);
  if (it == listItemInventory.end()) return;
  // Switched off while the entry is still registered, so the player stops using the item before it
  // disappears.
  if (item->isUsed) OnClickItem(item);
  const size_t index = static_cast<size_t>(it - listItemInventory.begin());
  listItemInventory.erase(listItemInventory.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < dataItemsInventoryOwned._list.size())
    dataItemsInventoryOwned._list.erase(dataItemsInventoryOwned._list.begin() + static_cast<std::ptrdiff_t>(index));
  Save();
  std::erase(listItemBrainrotInventory, item);
  // The object is only hidden, not destroyed, so a slot still pointing to it would go on treating
  // it as the current item.
  for (auto& [type, entry] : itemTypeCur)
    if (entry == item) entry = nullptr;
  item->gameObject()->SetActive(false);
  StartCoroutine(IELayoutNextFrame());
}

// For a brainrot, a result means it is in use. Gear keeps its slot after being switched off, so
// there isUsed has to be checked too.
MOX_ItemInventory* MOX_InventoryItemController::GetItemTypeCur(MOX_ItemType itemType) const {
  auto it = itemTypeCur.find(itemType);
  return it == itemTypeCur.end() ? nullptr : it->second;
}

void MOX_InventoryItemController::CheckUsingBrainrot() {
  // A click on the brainrot in the slot puts it down and empties the slot, so calling this again
  // does nothing.
  if (MOX_ItemInventory* inUse = GetItemTypeCur(MOX_ItemType::brainrot)) OnClickItem(inUse);
}

void MOX_InventoryItemController::SetInteractBrainrotItem(bool canInteract) {
  for (MOX_ItemInventory* entry : listItemBrainrotInventory)
    if (entry) entry->SetInteractable(canInteract);
}

bool MOX_InventoryItemController::CheckHaveBrainrot(int32_t idx) const {
  // Matches the sprite index, not the item id.
  return std::any_of(listItemBrainrotInventory.begin(), listItemBrainrotInventory.end(),
                     [idx](const MOX_ItemInventory* e) { return e && e->_itemData._idxSprite == idx; });
}

void MOX_InventoryItemController::OnClickItem(MOX_ItemInventory* item) {
  if (!item) return;
  const MOX_ItemType t = item->_itemData._type;
  // A reference into the map, so the assignments below change the slot itself; a type not seen
  // before starts as null.
  MOX_ItemInventory*& slot = itemTypeCur[t];
  bool use = false;
  if (slot && IsGear(t)) {
    // Gear with a filled slot is a plain on/off switch on the slot's entry, and the slot stays
    // filled. The first press on gear whose slot is empty goes to the last branch, which fills it
    // and switches it on.
    slot->isUsed = !slot->isUsed;
    use = slot->isUsed;
  } else if (slot == item) {
    item->isUsed = false;
    slot = nullptr;
    use = false;
  } else {
    slot = item;
    item->isUsed = true;
    use = true;
  }
  // The type's handler runs after the state has changed and gets the new state, off as well as on.
  switch (t) {
    case MOX_ItemType::brainrot:
      ChangeUseBrainrot(item->_itemData._brainrotData, use);
      break;
    case MOX_ItemType::handAttack:
      ChangeSlapHand(item->_itemData._idItem, use);
      break;
    case MOX_ItemType::springSpeed:
      ChangeSpringSpeed(item->_itemData._idItem, use);
      break;
  }
}

void MOX_InventoryItemController::ChangeUseBrainrot(const std::shared_ptr<MOX_BrainrotData>& brainrotData,
                                                    bool isUse) {
  MOX_GameManager* gm = MOX_GameManager::Instance();
  // Without a game manager or a player the call is dropped, while the entry keeps the state
  // OnClickItem gave it.
  if (gm && gm->playerBehaviour) gm->playerBehaviour->SetUseBrainrot(isUse, brainrotData);
}

void MOX_InventoryItemController::ChangeSlapHand(int32_t itemTypeId, bool isUse) {
  MOX_GameManager* gm = MOX_GameManager::Instance();
  if (gm && gm->playerBehaviour) gm->playerBehaviour->SetUseHandAttack(isUse, itemTypeId);
  // The attack button is shown only while a slap hand is in use, and this is done even when there
  // is no player to tell.
  if (auto* hud = MOX_CanvasManager::Existing(); hud && hud->attackBtn) hud->attackBtn->SetActive(isUse);
}

void MOX_InventoryItemController::ChangeSpringSpeed(int32_t idUse, bool isUse) {
  MOX_GameManager* gm = MOX_GameManager::Instance();
  if (gm && gm->playerBehaviour) gm->playerBehaviour->SetChangeSpringSpeed(isUse, idUse);
}
