/*
 * Sets up the theme cards from the saved flags and index, then routes their taps to the
 * controller. A card holds its index, its unlocked state and a pointer to its owner; the
 * controller holds the current card and the flags, and does the saving. Start must run before any
 * tap, because SetUp gives the card its index and connects its button.
 */
#include "UI/Shop/MOX_ChangeThemeController.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "SupportChange/MOX_NumberText.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Shop/MOX_ChangeSkin.h"

// Each call adds another click handler, so a card is to be set up once.
void MOX_ChanegThemItem::SetUp(MOX_ChangeThemeController* owner, int32_t index, const std::string& name,
                               const std::string& sprite, bool unlocked, bool inUse) {
  controller = owner;
  idxThemeMap = index;
  isOpen = unlocked;
  if (themeNameText) themeNameText->SetText(name);
  if (changeThemeImage && !sprite.empty()) changeThemeImage->SetSprite(sprite);
  if (adObject) adObject->SetActive(!unlocked);
  ShowTick(unlocked && inUse);
  if (changeThemeBtn) changeThemeBtn->onClick.Add([this] {
      if (controller) controller->OnClickTheme(this);
    });
}

void MOX_ChanegThemItem::ShowTick(bool shown) {
  if (tickObject) tickObject->SetActive(shown);
}

// Changes the card alone; OnClickTheme updates dataTheme and saves it.
void MOX_ChanegThemItem::Unlock() {
  isOpen = true;
  if (adObject) adObject->SetActive(false);
}

void MOX_ChangeThemeController::Start() {
  MOX_IPopup::Start();
  // The padding to items.size() is what keeps dataTheme[i] in range in the loop below.
  dataTheme = MOX_ChangeSkin::ReadFlags("DataTheme", MOX_SavePref::GetDataTheme(), items.size());
  curThemeIndex = MOX_SavePref::GetMap();
  if (curThemeIndex < 0 || static_cast<size_t>(curThemeIndex) >= items.size()) {
    Engine::Log::Errorf("theme shop: stored theme {} is not one of the {} themes; theme 0 is in use", curThemeIndex,
                        items.size());
    curThemeIndex = 0;
  }
  curThemeItem = items.empty() ? nullptr : items[curThemeIndex];
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i])
      items[i]->SetUp(this, static_cast<int32_t>(i), i < themeMapNames.size() ? themeMapNames[i] : std::string(),
                      i < themeSprites.size() ? themeSprites[i] : std::string(), dataTheme[i] == 1,
                      static_cast<int32_t>(i) == curThemeIndex);
  if (changeThemeButton) changeThemeButton->onClick.Add([this] { OpenPopup(false, false); });
}

void MOX_ChangeThemeController::OnClickTheme(MOX_ChanegThemItem* item) {
  // Stopping on the current card also keeps the tick on it, since the next step clears the tick of
  // the old card.
  if (!item || item == curThemeItem) return;
  if (curThemeItem) curThemeItem->ShowTick(false);
  curThemeItem = item;
  curThemeIndex = item->idxThemeMap;
  MOX_SavePref::SetMap(curThemeIndex);
  if (!item->isOpen) {
    item->Unlock();
    if (dataTheme.size() <= static_cast<size_t>(curThemeIndex)) dataTheme.resize(curThemeIndex + 1, 0);
    dataTheme[curThemeIndex] = 1;
    MOX_SavePref::SetDataTheme(MOX_NumberText::JoinInts(dataTheme));
  }
  item->ShowTick(true);
}
