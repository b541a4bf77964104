#include "Scenes/BookAndSellBuilder.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "GamePlay/MOX_PoolManager.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/IconLook.h"
#include "Scenes/PopupBuilder.h"
#include "UI/Item/MOX_CollectionItem.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_ScrollList.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"

namespace SceneBuild {

namespace {

// A list's viewport: a fixed rectangle of the panel that takes drags (a clear ray target).
MOX_ScrollList* ListView(const char* name, Engine::UI::RectTransform* panel, glm::vec2 pos, glm::vec2 size) {
  auto* view = UiNode(name, panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(view, "", true)->SetColor({0.f, 0.f, 0.f, 0.f});
  return view->gameObject()->AddComponent<MOX_ScrollList>();
}

constexpr glm::vec2 kCardSize{190.f, 250.f};

Engine::Prefab CardTemplate(std::vector<std::string> rankFrames) {
  return Engine::Prefab{"CollectionCard", [rankFrames](Engine::Transform* parent) {
                          auto* rt = UiNode("CollectionCard", parent, {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, kCardSize);
                          auto* card = rt->gameObject()->AddComponent<MOX_CollectionItem>();
                          card->rankFrame = rankFrames;
                          card->frameImage = UiImage(rt, "", false);
                          auto* pic = UiNode("Avatar", rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -85.f},
                                             {150.f, 150.f});
                          card->avatarImage = UiImage(pic, "", false);
                          card->avatarChangeColor = pic->gameObject()->AddComponent<MOX_ChangeColorSprite>();
                          card->avatarChangeColor->image = card->avatarImage;
                          auto* lock = UiNode("AvatarLock", rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -85.f},
                                              {150.f, 150.f});
                          card->avatarLockImage = UiImage(lock, "", false);
                          card->avatarLockImage->SetColor({0.05f, 0.05f, 0.08f, 0.92f});
                          UiLabel("LockMark", lock->transform(), "?", 72, {0.8f, 0.8f, 0.9f, 1.f});
                          auto* name = UiNode("NameBox", rt->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 45.f},
                                              {180.f, 80.f});
                          card->nameText = UiLabel("Name", name->transform(), "", 24);
                          rt->gameObject()->SetActive(false);
                          return rt->gameObject();
                        }};
}

}  // namespace

void BuildCollectionBook(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("CollectionPopup", hudRoot, {1300.f, 820.f}, "脑腐图鉴", true);
  auto* book = AddPopup<MOX_CollectionController>(shell);
  auto* counterBox = UiNode("CollectionCounterBox", shell.panel->transform(), {0.f, 1.f}, {0.f, 1.f}, {150.f, -70.f},
                            {220.f, 80.f});
  book->percentCollected = UiLabel("CollectionCounter", counterBox->transform(), "00/00", 44, {1.f, 0.9f, 0.45f, 1.f});
  MOX_ScrollList* list = ListView("CollectionList", shell.panel, {0.f, -55.f}, {1236.f, 660.f});
  list->columns = 6;
  list->cellSize = kCardSize;
  list->spacing = {12.f, 12.f};
  book->content = list->transform();
  book->scroll = list;
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->collectionItemTemplate = CardTemplate(Looks::DefineRankBackgrounds());
  canvas->collectionPopup = book;
}

void BuildNewBrainrotPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("GetNewBrainrotPopup", hudRoot, {900.f, 620.f}, "新的脑腐！", true);
  auto* popup = AddPopup<MOX_GetNewBrainrotPopup>(shell);
  auto* pic = UiNode("NewBrainrotAvatar", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 10.f}, {260.f, 260.f});
  popup->avatarImage = UiImage(pic, "", false);
  popup->changeColorSprite = pic->gameObject()->AddComponent<MOX_ChangeColorSprite>();
  popup->changeColorSprite->image = popup->avatarImage;
  auto* name = UiNode("NewBrainrotNameBox", shell.panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 90.f}, {800.f, 90.f});
  popup->nameText = UiLabel("NewBrainrotName", name->transform(), "", 48, {1.f, 0.9f, 0.45f, 1.f});
  canvas->getNewBrainrotPopup = popup;
}

}  // namespace SceneBuild
