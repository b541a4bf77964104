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
  const auto& items = gearShopController->items;
  item = idxTutItem >= 0 && static_cast<size_t>(idxTutItem) < items.size() ? items[idxTutItem] : nullptr;
  if (!item) {
    Engine::Log::Errorf("tutorial: the gear shop has no gear {} to teach", idxTutItem);
    co_return;
  }
  MOX_UIEvent::AddMoney(item->priceMoney, false);
  if (item->buyMoneyBtn) PlaceTargetOver(ScreenRectOf(item->buyMoneyBtn->gameObject()));
  ShowHighLight();
  if (highLight) item->SetHandTut(true, highLight->transform());
}

void MOX_TutorialBuyGear::CompleteTutorials() {
  if (!CompleteOnce()) return;
  if (item && item->handTut) {
    if (targetUI) item->handTut->transform()->SetParent(targetUI->transform(), false);
    item->SetHandTut(false, nullptr);
  }
  HideHighLight();
}

void MOX_TutorialBuyGear::NextTutorials() { HandOver(nextTut); }
