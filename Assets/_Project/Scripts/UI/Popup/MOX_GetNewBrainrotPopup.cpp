/*
 * Puts one brainrot's picture, mark, tint and name into the window, then opens it through the
 * override below, which drops the request during the tutorial and otherwise starts a coroutine
 * that closes the window again.
 */
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"

#include "Data/MOX_BrainrotVariant.h"
#include "Data/MOX_TypeBrainrot.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

void MOX_GetNewBrainrotPopup::ShowGetNewBrainrot(const MOX_BrainrotData& data) {
  // Without an inventory controller the picture keeps the sprite it already had, and the mark step
  // below works from that one.
  if (avatarImage)
    if (auto* inventory = MOX_InventoryItemController::Existing())
      avatarImage->SetSprite(inventory->GetBrainrotSpriteAtIndex(data.idBrainrot));
  if (avatarImage && avatarMark) MOX_ItemInventory::ShowIconMark(*avatarImage, *avatarMark);
  if (changeColorSprite && data.typeBrainrot == MOX_TypeBrainrot::basicBrainrot)
    changeColorSprite->SetColor(MOX_BrainrotVariant::GetUITint(data.typeVariant),
                                MOX_BrainrotVariant::IsRainbow(data.typeVariant));
  if (nameText) nameText->SetText(data.nameBrainrot);
  OpenPopup(true, true);
}

void MOX_GetNewBrainrotPopup::OpenPopup(bool block, bool interrupt, std::function<void()> onOpened) {
  // No tutorial manager in the scene means no tutorial to wait for.
  if (MOX_TutorialManager* tut = MOX_TutorialManager::Existing(); tut && !tut->completeShowTut) return;
  MOX_IPopup::OpenPopup(block, interrupt, std::move(onOpened));
  StartCoroutine(IeCloseAfterShown());
}

Engine::Routine MOX_GetNewBrainrotPopup::IeCloseAfterShown() {
  // The base sets isShow only when the fade-in completes, so time spent in the HUD's queue or
  // animating does not shorten the display.
  co_await Engine::WaitUntil{[this] { return isShow; }};
  co_await Engine::WaitForSeconds{kShowSeconds};
  ClosePopup();
}
