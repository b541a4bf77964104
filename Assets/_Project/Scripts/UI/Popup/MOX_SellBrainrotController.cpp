/*
 * Fills the sell window from the inventory and turns confirmed choices into money.
 * ShowPopupSellBrainrot refreshes the rows and then opens the window; UpdateContent reuses the
 * rows in items and hides the spare ones. A sale runs from a button through the warning dialog to
 * SellRow, which takes the entry out of the inventory and gives back the price noted when the row
 * was filled. The rows' active flags are the shared state: they mark what is listed, and a row
 * whose flag is cleared cannot be sold until it is refilled.
 */
#include "UI/Popup/MOX_SellBrainrotController.h"

#include <fmt/format.h>

#include <algorithm>

#include "Data/MOX_BrainrotVariant.h"
#include "Data/MOX_TypeBrainrot.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/MOX_ScrollList.h"
#include "UI/Popup/MOX_Warning.h"

namespace {

// False for a null entry, an entry without a record and a lucky block. UpdateContent relies on
// this when it reads the record without a further null check.
bool IsOrdinary(const MOX_ItemInventory* entry) {
  if (!entry) return false;
  const auto& record = entry->ItemData()._brainrotData;
  return record && record->typeBrainrot != MOX_TypeBrainrot::luckyBlock;
}

// Clamps the index instead of failing: with 7 sprites, rank 9 gives sprite 6 and rank -1 gives
// sprite 0. An empty list gives an empty string.
std::string At(const std::vector<std::string>& sprites, int32_t idx) {
  if (sprites.empty()) return {};
  return sprites[static_cast<size_t>(std::clamp<int32_t>(idx, 0, static_cast<int32_t>(sprites.size()) - 1))];
}

}  // namespace

bool MOX_SellContentItem::IsShown() const { return gameObject()->activeSelf(); }

void MOX_SellBrainrotController::Start() {
  MOX_IPopup::Start();
  if (sellAllButton) sellAllButton->onClick.Add([this] { OnClickSellAllButton(); });
  // Without this dialog neither sell button does anything, since both handlers return when warning
  // is null.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) warning = hud->warningPopup;
}

void MOX_SellBrainrotController::ShowPopupSellBrainrot(bool status) {
  isShowPopup = status;
  if (status) {
    UpdateContent();
    OpenPopup(true, true);
  } else {
    ClosePopup();
  }
}

void MOX_SellBrainrotController::OpenPopup(bool block, bool interrupt, std::function<void()> onOpened) {
  // The callback can run after a wait in the popup queue, so it holds a weak reference; if the
  // popup is gone by then, onOpened is not run either.
  Engine::Weak<MOX_SellBrainrotController> self(this);
  MOX_IPopup::OpenPopup(block, interrupt, [self, onOpened] {
    MOX_SellBrainrotController* p = self.Get();
    if (!p) return;
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && p->bgBlock)
      hud->HighLightMoneyUI(p->bgBlock->transform());
    if (onOpened) onOpened();
  });
}

void MOX_SellBrainrotController::ClosePopup() {
  MOX_IPopup::ClosePopup();
  // Undoes the lift made in OpenPopup's callback, and runs on each close even if that callback
  // never did.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ResetMoneyUIParent();
}

bool MOX_SellBrainrotController::CheckHaveTrueBrainrot(const std::vector<MOX_ItemInventory*>& entries) {
  return std::any_of(entries.begin(), entries.end(), IsOrdinary);
}

bool MOX_SellBrainrotController::CheckNoHaveItemActive() const {
  return std::none_of(items.begin(), items.end(), [](const MOX_SellContentItem* r) { return r && r->IsShown(); });
}

// Returns a new vector, so a caller can hide rows while looping over it.
std::vector<MOX_SellContentItem*> MOX_SellBrainrotController::ShownRows() const {
  std::vector<MOX_SellContentItem*> out;
  for (MOX_SellContentItem* r : items)
    if (r && r->IsShown()) out.push_back(r);
  return out;
}

MOX_SellContentItem* MOX_SellBrainrotController::NewRow() {
  MOX_SellContentItem* row = nullptr;
  if (MOX_PoolManager::Ins && MOX_PoolManager::Ins->sellContentItemTemplate)
    row = MOX_PoolManager::Ins->GetSellContentItem<MOX_SellContentItem>();
  if (!row) {
    // No row template in the scene: a bare row that sells all the same.
    Engine::GameObject* g = Engine::GameObject::Create("SellRow", content ? content : transform());
    Engine::UI::AddStretchedRect(g);
    row = g->AddComponent<MOX_SellContentItem>();
  }
  // Runs once per row, when it is made, so refilling a reused row does not add a second listener.
  // A bare row has no button and can be sold only through sell-all.
  if (row->sellButton) {
    Engine::Weak<MOX_SellBrainrotController> self(this);
    Engine::Weak<MOX_SellContentItem> which(row);
    row->sellButton->onClick.Add([self, which] {
      MOX_SellBrainrotController* p = self.Get();
      MOX_SellContentItem* r = which.Get();
      if (!p || !r) return;
      if (p->scroll && p->scroll->Scrolled()) return;  // the press scrolled the list
      p->ClickSellButton(r);
    });
  }
  row->gameObject()->SetName(fmt::format("SellRow{}", items.size()));
  items.push_back(row);
  return row;
}

void MOX_SellBrainrotController::UpdateContent() {
  for (MOX_SellContentItem* r : items)
    if (r) r->gameObject()->SetActive(false);
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Existing();
  static const std::vector<MOX_ItemInventory*> kNone;
  const std::vector<MOX_ItemInventory*>& entries = inventory ? inventory->listItemBrainrotInventory : kNone;
  const bool any = CheckHaveTrueBrainrot(entries);
  if (textNoHaveBrainrot) textNoHaveBrainrot->SetActive(!any);
  if (!any) {
    if (scroll) scroll->Layout({});
    return;
  }
  size_t next = 0;
  std::vector<Engine::GameObject*> shown;
  for (MOX_ItemInventory* entry : entries) {
    if (!IsOrdinary(entry)) continue;
    // next counts listed entries, not inventory positions: ordinary, lucky block, ordinary fills
    // rows 0 and 1. Rows past the last one used stay hidden from the loop above.
    MOX_SellContentItem* row = next < items.size() ? items[next] : NewRow();
    ++next;
    const MOX_ItemData& item = entry->ItemData();
    const std::shared_ptr<MOX_BrainrotData>& record = item._brainrotData;
    if (row->avatar && inventory) row->avatar->SetSprite(inventory->GetBrainrotSpriteAtIndex(item._idxSprite));
    if (row->avatarChangeColor)
      row->avatarChangeColor->SetColor(MOX_BrainrotVariant::GetUITint(record->typeVariant),
                                       MOX_BrainrotVariant::IsRainbow(record->typeVariant));
    if (row->nameText) row->nameText->SetText(record->nameBrainrot);
    if (row->levelText) row->levelText->SetText("Level " + std::to_string(record->level));
    if (row->frame) row->frame->SetSprite(At(frameItems, item._idxRank));
    row->sellPrice = record->SellPriceCur();
    if (row->sellPrice < 0) {
      Engine::Log::Errorf("sell: {} (id {}) has the sell price {}; it sells for 0", record->nameBrainrot,
                          record->idBrainrot, row->sellPrice);
      // A negative price would also be read as not sold, since SellRow returns -1 for that.
      row->sellPrice = 0;
    }
    if (row->priceText) row->priceText->SetText(MOX_ConstName::NumberToWords(row->sellPrice));
    row->itemInventory = entry;
    row->record = record;
    if (content) row->transform()->SetParent(content, false);
    row->transform()->SetLocalScale(glm::vec3(1.f));
    row->gameObject()->SetActive(true);
    shown.push_back(row->gameObject());
  }
  if (scroll) scroll->Layout(shown);
}

int64_t MOX_SellBrainrotController::SellRow(MOX_SellContentItem* row) {
  if (!row || !row->IsShown()) return -1;
  row->gameObject()->SetActive(false);
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Existing();
  MOX_ItemInventory* entry = row->itemInventory;
  // The entry pointer may be stale, so it is looked up by address first and read only if found.
  // The record check then catches an entry that now holds another brainrot.
  const bool present = inventory && entry &&
                       std::find(inventory->listItemInventory.begin(), inventory->listItemInventory.end(), entry) !=
                           inventory->listItemInventory.end() &&
                       entry->ItemData()._brainrotData == row->record;
  row->itemInventory = nullptr;
  if (!present) return -1;
  inventory->RemoveItem(entry);
  return row->sellPrice;
}

void MOX_SellBrainrotController::ClickSellButton(MOX_SellContentItem* item) {
  if (!item || !item->IsShown() || !warning) return;
  Engine::Weak<MOX_SellBrainrotController> self(this);
  Engine::Weak<MOX_SellContentItem> which(item);
  // Holding the shared pointer keeps the record alive while the dialog waits, so its address
  // cannot be reused and the comparison below shows whether the row was refilled with another
  // brainrot.
  std::shared_ptr<MOX_BrainrotData> asked = item->record;
  warning->SetWarning(kAskOne, [self, which, asked] {
    MOX_SellBrainrotController* p = self.Get();
    MOX_SellContentItem* row = which.Get();
    if (!p || !row || row->record != asked) return;
    const int64_t price = p->SellRow(row);
    if (p->scroll) {  // the rows below move up
      std::vector<Engine::GameObject*> rows;
      for (MOX_SellContentItem* r : p->ShownRows()) rows.push_back(r->gameObject());
      p->scroll->Layout(rows);
    }
    // The layout above runs even for a failed sale, because SellRow hides the row before it checks
    // the inventory.
    if (price < 0) return;
    MOX_UIEvent::AddMoney(price, true);
    MOX_AudioManagerGame::Play("SFX_Buying");
    p->lastSalePrice = price;
    p->lastSaleCount = 1;
  });
}

void MOX_SellBrainrotController::OnClickSellAllButton() {
  if (CheckNoHaveItemActive() || !warning) return;
  Engine::Weak<MOX_SellBrainrotController> self(this);
  warning->SetWarning(kAskAll, [self] {
    MOX_SellBrainrotController* p = self.Get();
    if (!p) return;
    int64_t total = 0;
    int32_t sold = 0;
    // Takes the rows shown when yes is pressed, not when the question was asked. With prices 100
    // and 250 and a third entry gone, total is 350 and sold is 2.
    for (MOX_SellContentItem* row : p->ShownRows()) {
      const int64_t price = p->SellRow(row);
      if (price < 0) continue;
      total += price;
      ++sold;
    }
    if (p->scroll) p->scroll->Layout({});
    if (sold == 0) return;
    MOX_UIEvent::AddMoney(total, true);
    MOX_AudioManagerGame::Play("SFX_Buying");
    p->lastSalePrice = total;
    p->lastSaleCount = sold;
  });
}
