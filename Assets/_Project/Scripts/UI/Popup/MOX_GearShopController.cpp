/*
 * Builds one card per row of the gear table and sells, equips and locks gear through those cards.
 * The gear index is the shared key: it addresses the table row, the owned state, the
 * watched-advertisement count, the card and the inventory template. Clicks pass the checks in
 * OnClickButton, and purchases, equipping and free gifts all end in CompletePurchase. The table
 * and stored lists are loaded at start, while the rebirth data arrives later through a routine
 * that applies the locks and lets the card ordering go on.
 */
#include "UI/Popup/MOX_GearShopController.h"

#include <fmt/format.h>

#include <algorithm>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

constexpr int kTutOpenShop = 8;
constexpr int kTutCloseShop = 11;

// The inventory's gear templates, read now if the inventory has not started yet.
const MOX_ListItemPriorities* GearTemplates() {
  MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing();
  if (!inv) return nullptr;
  // Templates are loaded on demand only while the list is empty and isGetDataRemote is unset, so a
  // filled list is not read over.
  if (inv->dataItemGear.priorities.empty() && !inv->isGetDataRemote) inv->LoadTemplates();
  // An empty list gives null just like a missing inventory, so ReadTable has a single case for no
  // templates. The pointer refers to the inventory's own list and is used only during the read.
  return inv->dataItemGear.priorities.empty() ? nullptr : &inv->dataItemGear;
}

void CompleteTut(int idx) {
  if (MOX_TutorialManager* t = MOX_TutorialManager::Existing()) t->CompleteTutIfShowing(idx);
}

}  // namespace

void MOX_GearShopController::Start() {
  MOX_IPopup::Start();
  if (closeButton) {
    closeButton->onClick.Clear();
    closeButton->onClick.Add([w = Engine::Weak<MOX_GearShopController>(this)] {
      if (auto* p = w.Get()) p->ShowFrame(false);
    });
  }
  // The cards must exist before the two routines act, since one locks them and the other sorts
  // them.
  LoadAndBuild();
  StartCoroutine(IEWaitRebirthData());
  StartCoroutine(IEOrderCards());
}

// Tries the remote table, then the built-in one checked against the templates, then the built-in
// one without that check. The first successful read wins, and when none succeeds the table is left
// empty, so no card is built.
void MOX_GearShopController::ReadTable() {
  const MOX_ListItemPriorities* templates = GearTemplates();
  std::string text, why;
  if (RemoteConfigManager::TryGetString(kEntryGearTable, text)) {
    if (MOX_GearTable::Read(text, dataAllGear, why, templates)) return;
    Engine::Log::Errorf("gear shop: configuration entry {} is refused: {}; the built-in gear table is used", kEntryGearTable,
                        why);
  }
  if (dataAllGearStr.empty()) {
    Engine::Log::Error("gear shop: no gear table; the shop lists no item");
    dataAllGear = {};
    return;
  }
  if (MOX_GearTable::Read(dataAllGearStr, dataAllGear, why, templates)) return;
  // Items the inventory has no template for are listed but not sold (CanHold); bad prices are not.
  std::string plain;
  // Success without the templates shows that only the comparison with them failed before. The log
  // quotes the reason of the first read, so the one in plain is dropped.
  if (templates && MOX_GearTable::Read(dataAllGearStr, dataAllGear, plain)) {
    Engine::Log::Errorf("gear shop: the built-in gear table and the gear templates disagree: {}; that item is not sold", why);
    return;
  }
  Engine::Log::Errorf("gear shop: the built-in gear table is refused: {}; the shop lists no item", why);
  dataAllGear = {};
}

// OnClickButton asks this before any money or advertisement is spent. An index past the template
// list and a template of another type are both refused.
bool MOX_GearShopController::CanHold(int32_t idx) const {
  MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing();
  if (!inv) return true;  // nothing to hand it to: the shop keeps the state alone
  const auto& t = inv->dataItemGear.priorities;
  if (idx >= 0 && static_cast<size_t>(idx) < t.size() &&
      (t[static_cast<size_t>(idx)].data._type == MOX_ItemType::handAttack ||
       t[static_cast<size_t>(idx)].data._type == MOX_ItemType::springSpeed))
    return true;
  Engine::Log::Errorf("gear shop: gear {} has no hand-attack or spring-speed template; it is not sold", idx);
  return false;
}

void MOX_GearShopController::PadStored(std::vector<int32_t>& list) const {
  // The list only grows. Stored 8 against a table of 12 gains four zeros, while stored 12 against
  // a table of 8 keeps its tail, so those states survive a shorter table.
  if (list.size() < dataAllGear._list.size()) list.resize(dataAllGear._list.size(), 0);
}

// The table is read first because its length sets the padding. The cards can be built before
// dataGear is padded, since StateOf answers 0 past the end of the list.
void MOX_GearShopController::LoadAndBuild() {
  ReadTable();
  dataGear = MOX_SavePref::GetDataGear();
  dataGearAdWatch = MOX_SavePref::GetDataGearAdWatch();
  PadStored(dataGearAdWatch);
  MOX_SavePref::SetDataGearAdWatch(dataGearAdWatch);
  UpdateContent();
  PadStored(dataGear);
  MOX_SavePref::SetDataGear(dataGear);
  isGetData = true;
  // Matters when this is called again after the rebirth data has arrived. On the first load the
  // flag is normally unset and IEWaitRebirthData applies the locks later.
  if (isSetDataRebirth) ApplyRebirthLocks();
  LayoutCards();
}

MOX_GearContentItem* MOX_GearShopController::NewCard() {
  MOX_GearContentItem* card = nullptr;
  if (MOX_PoolManager::Ins && MOX_PoolManager::Ins->gearContentItemTemplate)
    card = MOX_PoolManager::Ins->GetGearContentItem<MOX_GearContentItem>();
  Engine::Transform* parent = content ? content : transform();
  if (!card) {
    auto* go = Engine::GameObject::CreateInactive("GearCard", parent);
    // LayoutCards skips a card without a RectTransform, so the bare card needs one to get a place
    // in the grid.
    go->AddComponent<Engine::UI::RectTransform>();
    card = go->AddComponent<MOX_GearContentItem>();
  }
  return card;
}

// Cards are reused by index. All are hidden first and only those with a table row are shown again,
// so after a table shrinks from 10 rows to 8, cards 8 and 9 stay hidden in items.
void MOX_GearShopController::UpdateContent() {
  for (MOX_GearContentItem* card : items)
    if (card) card->gameObject()->SetActive(false);
  MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing();
  Engine::Transform* parent = content ? content : transform();
  for (size_t i = 0; i < dataAllGear._list.size(); ++i) {
    const MOX_GearData& g = dataAllGear._list[i];
    MOX_GearContentItem* card = i < items.size() ? items[i] : nullptr;
    if (!card) {
      card = NewCard();
      // The index rises by one each round, so a missing card is either the next one to append or
      // an empty slot to fill. Both keep items[i] as the card of gear i.
      if (items.size() == i) items.push_back(card);
      else items[i] = card;
    }
    const auto idx = static_cast<int32_t>(i);
    card->gameObject()->SetName(fmt::format("GearCard{}", idx));
    if (card->itemGearAvatar && inv) card->itemGearAvatar->SetSprite(inv->GetGearSpriteAtIndex(idx));
    if (card->nameText) card->nameText->SetText(g.nameItem);
    if (card->functionText) card->functionText->SetText(g.functionItem);
    card->priceMoney = g.priceMoney;
    if (card->priceMoneyText) card->priceMoneyText->SetText(MOX_ConstName::NumberToWords(g.priceMoney));
    card->priceAd = g.priceAd;
    card->numAdCur = i < dataGearAdWatch.size() ? dataGearAdWatch[i] : 0;
    card->UpdateAdText();
    card->SetIndexRank(g.priceAd);
    card->idxContent = idx;
    card->idxType = 0;
    if (inv && i < inv->dataItemGear.priorities.size())
      card->idxType = static_cast<int32_t>(inv->dataItemGear.priorities[i].data._type) - 1;
    card->gearController = this;
    card->BuyStatus(StateOf(idx));
    card->BindButtons();
    if (card->transform()->parent() != parent) card->transform()->SetParent(parent, false);
    card->transform()->SetLocalScale(glm::vec3(1.f));
    card->gameObject()->SetActive(true);
  }
}

int32_t MOX_GearShopController::StateOf(int32_t idx) const {
  if (idx < 0 || static_cast<size_t>(idx) >= dataGear.size()) return 0;
  return dataGear[static_cast<size_t>(idx)];
}

int32_t MOX_GearShopController::EquippedOfType(int32_t idxType) const {
  // The argument uses the inventory's numbering, so hand attack is asked for as 1 and matches
  // cards whose idxType is 0.
  for (MOX_GearContentItem* card : items)
    if (card && card->idxType == idxType - 1 && StateOf(card->idxContent) == 2) return card->idxContent;
  return -1;
}

// The checks run from cheap to final: a valid index, no lock, a usable template, then the owned
// state. Payment is reached only in state 0, so an owned item is never charged again.
void MOX_GearShopController::OnClickButton(MOX_GearContentItem* card, bool isAd) {
  if (!card || card->idxContent < 0 || static_cast<size_t>(card->idxContent) >= dataAllGear._list.size()) return;
  if (card->isLock) return;  // the lock overlay covers the card's buttons
  const int32_t idx = card->idxContent;
  if (!CanHold(idx)) return;
  switch (StateOf(idx)) {
    // An owned item is equipped without payment, whichever of the card's buttons was pressed.
    case 1:
      CompletePurchase(card);
      return;
    case 2:
      return;
    default:
      break;
  }
  if (isAd) {
    if (card->priceAd <= 0) return;  // not sold for advertisements (its button is hidden)
    if (!AdManager::Ins) {
      if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    // The result arrives in a callback that may outlive the shop or the card, so both are held
    // weakly and looked up again before use.
    AdManager::Ins->ShowRewardedVideo("Buy_Gear_Item", [self = Engine::Weak<MOX_GearShopController>(this),
                                                       w = Engine::Weak<MOX_GearContentItem>(card)](bool ok) {
      MOX_GearShopController* shop = self.Get();
      MOX_GearContentItem* c = w.Get();
      if (!shop || !c) return;
      if (!ok) {
        if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
        return;
      }
      if (shop->StateOf(c->idxContent) != 0) return;  // owned meanwhile (a coil gift)
      c->numAdCur += 1;
      c->UpdateAdText();
      const auto i = static_cast<size_t>(c->idxContent);
      if (shop->dataGearAdWatch.size() <= i) shop->dataGearAdWatch.resize(i + 1, 0);
      shop->dataGearAdWatch[i] = c->numAdCur;
      // The count is stored after every rewarded video, not only at the last, so partial progress
      // is kept.
      MOX_SavePref::SetDataGearAdWatch(shop->dataGearAdWatch);
      const std::string& name = shop->dataAllGear._list[i].nameItem;
      if (LogEventManager::Ins)
        LogEventManager::Ins->LogAnalyticsEvent(
            "buy_gear_item", {{"item_process", fmt::format("{}_({}/{})", name, c->numAdCur, c->priceAd)},
                              {"item", name},
                              {"process", fmt::format("({}/{})", c->numAdCur, c->priceAd)}});
      MOX_AudioManagerGame::ResetIfPresent();
      // At a price of 3 the third video completes the purchase. Using at least instead of equal
      // also covers a stored count already above the price: 4 watched at a price of 3 becomes 5
      // and buys.
      if (c->numAdCur >= c->priceAd) shop->CompletePurchase(c);
    });
    return;
  }
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  // A missing HUD or wallet counts as unable to pay. Holding exactly the price is enough.
  if (!hud || !hud->moneyUI || hud->moneyUI->moneyCur < card->priceMoney) return;
  MOX_AudioManagerGame::Play("SFX_Buying", 1.f);
  MOX_UIEvent::AddMoney(-card->priceMoney, false);
  CompletePurchase(card);
}

// Charges nothing itself, so callers must have settled the payment. It keeps one equipped item per
// type: with states 2, 0, 1 in one type, choosing the third gives 1, 0, 2.
void MOX_GearShopController::CompletePurchase(MOX_GearContentItem* card) {
  if (!card || card->idxContent < 0) return;
  const auto idx = static_cast<size_t>(card->idxContent);
  if (dataGear.size() <= idx) dataGear.resize(idx + 1, 0);
  for (MOX_GearContentItem* other : items) {
    if (!other || other == card || other->idxType != card->idxType) continue;
    const auto j = static_cast<size_t>(other->idxContent);
    if (j < dataGear.size() && dataGear[j] == 2) {
      dataGear[j] = 1;
      other->BuyStatus(1);
    }
  }
  dataGear[idx] = 2;
  // Stored once, after the old item is taken off and the new one put on, so the saved list does
  // not hold both as equipped.
  MOX_SavePref::SetDataGear(dataGear);
  if (MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing()) {
    if (idx < inv->dataItemGear.priorities.size()) {
      // This is a copy, so clearing the brainrot data and setting the card's rank leave the
      // template unchanged.
      MOX_ItemData item = inv->dataItemGear.priorities[idx].data;
      item._brainrotData = nullptr;
      item._idxRank = card->idxRank;
      inv->AddItem(item, true);
    } else {
      Engine::Log::Errorf("gear shop: gear {} has no inventory template; it is owned but cannot be held", idx);
    }
  }
  card->BuyStatus(2);
}

// Every lock is cleared first and then rebuilt from the records, so it can be run again after the
// stage changes.
void MOX_GearShopController::ApplyRebirthLocks() {
  for (MOX_GearContentItem* card : items)
    if (card) card->SetLock(false);
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  for (size_t k = 0; k < dataRebirth.listDataRebirth.size(); ++k) {
    for (int32_t gi : dataRebirth.listDataRebirth[k].indexItemUnlock) {
      if (gi < 0 || static_cast<size_t>(gi) >= items.size() || !items[static_cast<size_t>(gi)]) {
        Engine::Log::Errorf("gear shop: rebirth record {} unlocks gear {}, which the gear table does not have", k, gi);
        continue;
      }
      MOX_GearContentItem* card = items[static_cast<size_t>(gi)];
      // An item already owned (a coil gift) stays usable whatever the stage.
      const bool lock = static_cast<int32_t>(k) >= stage && StateOf(gi) == 0;
      card->SetLock(lock, static_cast<int32_t>(k) + 1);
    }
  }
}

Engine::Routine MOX_GearShopController::IEWaitRebirthData() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins != nullptr; }};
  // A map that disappears ends this wait as well, and the test below then leaves the routine
  // without touching it.
  co_await Engine::WaitUntil{[] { return !MOX_MapController::Ins || MOX_MapController::Ins->isGetData; }};
  if (!MOX_MapController::Ins) co_return;
  dataRebirth = MOX_MapController::Ins->listDataRebirth;
  // There must be no wait between setting this flag and applying the locks, because IEOrderCards
  // wakes on the flag and reads isLock.
  isSetDataRebirth = true;
  ApplyRebirthLocks();
}

void MOX_GearShopController::SetItemRebirthUnlock() {
  // Takes the table directly if the map already has it, so a rebirth does not depend on
  // IEWaitRebirthData having finished.
  if (!isSetDataRebirth && MOX_MapController::Ins && MOX_MapController::Ins->isGetData) {
    dataRebirth = MOX_MapController::Ins->listDataRebirth;
    isSetDataRebirth = true;
  }
  ApplyRebirthLocks();
}

bool MOX_GearShopController::CheckHaveItem(int idxItem) const {
  if (idxItem < 0 || static_cast<size_t>(idxItem) >= items.size() || !items[static_cast<size_t>(idxItem)]) return false;
  // Ownership is not asked: an unlocked item that has not been bought counts too.
  return !items[static_cast<size_t>(idxItem)]->isLock;
}

// Collects the rebirth cards first, then numbers the free ones and the rebirth ones with one
// running count. With five cards and records naming 3 and then 1, the order becomes 0, 2, 4, 3, 1.
Engine::Routine MOX_GearShopController::IEOrderCards() {
  co_await Engine::WaitUntil{[this] { return isSetDataRebirth; }};
  std::vector<bool> named(items.size(), false);
  std::vector<MOX_GearContentItem*> rebirthOrder;
  for (const MOX_DataRebirth& r : dataRebirth.listDataRebirth)
    for (int32_t gi : r.indexItemUnlock)
      if (gi >= 0 && static_cast<size_t>(gi) < items.size() && !named[static_cast<size_t>(gi)]) {
        // A gear named by several records keeps the place of its first mention and is listed once.
        named[static_cast<size_t>(gi)] = true;
        rebirthOrder.push_back(items[static_cast<size_t>(gi)]);
      }
  count = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] && !items[i]->isLock && !named[i]) items[i]->transform()->SetSiblingIndex(count++);
  for (MOX_GearContentItem* card : rebirthOrder)
    if (card) card->transform()->SetSiblingIndex(count++);
  // The grid is computed from sibling indexes, so it has to be laid out again after they change.
  LayoutCards();
}

void MOX_GearShopController::LayoutCards() {
  for (MOX_GearContentItem* card : items) {
    if (!card) continue;
    auto* rt = card->gameObject()->GetComponent<Engine::UI::RectTransform>();
    if (!rt) continue;
    const int pos = card->transform()->GetSiblingIndex();
    // At least one column is assumed, since the next line divides by this number.
    const int cols = std::max(columns, 1);
    // With 6 columns, position 8 falls in column 2 of row 1. At the default sizes that is x = 2 *
    // (200 + 12) = 424 and y = -(290 + 12) = -302.
    const int col = pos % cols, row = pos / cols;
    // Anchors and pivot sit at the parent's top left corner, which is why rows further down get a
    // negative y.
    rt->anchorMin = rt->anchorMax = {0.f, 1.f};
    rt->pivot = {0.f, 1.f};
    rt->sizeDelta = cardSize;
    rt->anchoredPosition = {static_cast<float>(col) * (cardSize.x + cardGap.x),
                            -static_cast<float>(row) * (cardSize.y + cardGap.y)};
  }
}

int32_t MOX_GearShopController::GetAnItemNotOwned() const {
  std::vector<int32_t> free;
  for (size_t i = kFirstCoil; i < dataAllGear._list.size(); ++i)
    if (StateOf(static_cast<int32_t>(i)) == 0) free.push_back(static_cast<int32_t>(i));
  // Also keeps the random draw below from being asked for an index into an empty list.
  if (free.empty()) return -1;
  return free[static_cast<size_t>(Engine::Random::Index(static_cast<int32_t>(free.size())))];
}

void MOX_GearShopController::SetGetItemMap(int32_t idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= items.size() || !items[static_cast<size_t>(idx)]) {
    Engine::Log::Errorf("gear shop: there is no gear {} to give", idx);
    return;
  }
  // A gift skips the price, the lock and the CanHold check. The owned state set here is also what
  // keeps the card open when ApplyRebirthLocks runs later.
  CompletePurchase(items[static_cast<size_t>(idx)]);
  items[static_cast<size_t>(idx)]->SetLock(false);
}

MOX_GearContentItem* MOX_GearShopController::GetItemIndex(int32_t idxTutItem) const {
  if (idxTutItem < 0 || static_cast<size_t>(idxTutItem) >= items.size()) return nullptr;
  return items[static_cast<size_t>(idxTutItem)];
}

Engine::UI::RectTransform* MOX_GearShopController::GetBtnBuyMoney(int32_t idxTutItem) const {
  MOX_GearContentItem* card = GetItemIndex(idxTutItem);
  // A bare card made without a pool template has no money button, so callers must expect null.
  if (!card || !card->buyMoneyBtn) return nullptr;
  return card->buyMoneyBtn->gameObject()->GetComponent<Engine::UI::RectTransform>();
}

Engine::UI::RectTransform* MOX_GearShopController::GetRectButonClose() const {
  return closeButton ? closeButton->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

// ---- opening and closing ---------------------------------------------------------------------------

void MOX_GearShopController::ShowFrame(bool status) {
  isShowFrame = status;
  if (status) {
    OpenPopup(true, true);
    return;
  }
  // The tutorial step is completed here and not in ClosePopup, so closing the window by another
  // path does not advance it.
  if (MOX_TutorialManager* t = MOX_TutorialManager::Existing()) t->CompleteAndNextIfShowing(kTutCloseShop);
  ClosePopup();
}

void MOX_GearShopController::OpenPopup(bool block, bool interrupt, std::function<void()> onOpened) {
  // Repeated requests while the shop is shown or queued stop here, before the tutorial step and
  // the wallet routine are started a second time.
  if (isShow || IsInQueue()) return;
  MOX_IPopup::OpenPopup(block, interrupt, std::move(onOpened));
  CompleteTut(kTutOpenShop);
  // A routine left from an earlier opening is stopped so that two do not move the wallet at once.
  // The new one starts after the base call because its loop runs only while the shop is in the
  // queue.
  if (highlight_) StopCoroutine(highlight_);
  highlight_ = StartCoroutine(IEHighlightMoney());
}

// While the shop is in the queue the wallet sits above its dimming layer whenever the window is on
// screen, and goes back to the HUD while another window has pushed the shop back.
Engine::Routine MOX_GearShopController::IEHighlightMoney() {
  // Remembers where the wallet was last put, so the HUD is called only on a change and not in
  // every frame.
  bool lifted = false;
  while (IsInQueue()) {
    const bool lift = isShow && !IsClosing() && bgBlock && IsFrameShown();
    if (lift != lifted) {
      if (auto* hud = MOX_CanvasManager::Existing()) {
        if (lift) hud->HighLightMoneyUI(bgBlock->transform());
        else hud->ResetMoneyUIParent();
      }
      lifted = lift;
    }
    co_await Engine::NextFrame{};
  }
  // The loop can end while the wallet is still lifted, when the shop leaves the queue between two
  // frames, so it is put back here.
  if (lifted)
    if (auto* hud = MOX_CanvasManager::Existing()) hud->ResetMoneyUIParent();
}

void MOX_GearShopController::ClosePopup() {
  // Read before the base call, which may change isShow. Closing a shop that was queued but not on
  // screen leaves the wallet alone.
  const bool wasShown = isShow;
  MOX_IPopup::ClosePopup();
  if (wasShown)
    if (auto* hud = MOX_CanvasManager::Existing()) hud->ResetMoneyUIParent();
}
