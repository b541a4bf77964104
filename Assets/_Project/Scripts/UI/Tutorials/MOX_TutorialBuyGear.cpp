/*
 * Waits for the gear shop to open, picks a card that can be bought, pays the player its price and
 * lights its buy button. The chosen card stays in item, so that CompleteTutorials can put its hand
 * back.
 */
#include "UI/Tutorials/MOX_TutorialBuyGear.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Button.h"
#include "Event/MOX_UIEvent.h"
#include "TutorialUI/HighLightImage.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/Popup/MOX_GearShopController.h"
void MOX_TutorialBuyGear::OnShowTut() { StartCoroutine(IeShow()); }

Engine::Routine MOX_TutorialBuyGear::IeShow() {
  co_await Engine::WaitUntil{[this] { return gearShopController && gearShopController->isShow; }};
  item = TaughtItem();
  if (!item) {
    // Nothing the player could buy here (the rest waits for a rebirth): the lesson passes.
    Engine::Log::Infof("tutorial: no gear on sale to teach instead of gear {}; the lesson passes", idxTutItem);
    // Completion comes before the hand-over, as after a real purchase; item is null here, so there
    // is no hand to put back.
    CompleteTutorials();
    NextTutorials();
    co_return;
  }
  MOX_UIEvent::AddMoney(item->priceMoney, false);
  if (item->buyMoneyBtn) PlaceTargetOverControl(item->buyMoneyBtn->gameObject());
  ShowHighLight();
  if (highLight) item->SetHandTut(true, highLight->transform());
}

// Reads gearShopController without a check, so call it only after the wait in IeShow has found
// one. If idxTutItem is 2 and card 2 is locked, the search starts again from card 0.
MOX_GearContentItem* MOX_TutorialBuyGear::TaughtItem() const {
  const auto& items = gearShopController->items;
  auto onSale = [this](const MOX_GearContentItem* c) {
    return c && !c->isLock && gearShopController->StateOf(c->idxContent) == 0;
  };
  if (idxTutItem >= 0 && static_cast<size_t>(idxTutItem) < items.size() && onSale(items[idxTutItem]))
    return items[idxTutItem];
  for (MOX_GearContentItem* c : items)
    if (onSale(c)) return c;
  return nullptr;
}

void MOX_TutorialBuyGear::CompleteTutorials() {
  if (!CompleteOnce()) return;
  if (item && item->handTut) {
    // The hand returns to targetUI before the overlay is hidden.
    if (targetUI) item->handTut->transform()->SetParent(targetUI->transform(), false);
    item->SetHandTut(false, nullptr);
  }
  HideHighLight();
}

void MOX_TutorialBuyGear::NextTutorials() { HandOver(nextTut); }
