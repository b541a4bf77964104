/*
 * Assembles three popup windows of the HUD in code, each by the same steps: BuildPopupShell makes
 * the window, AddPopup supplies its controller, child nodes are created and stored in the
 * controller's fields, and the controller is handed to the canvas, which must not be null. The two
 * list windows also give MOX_PoolManager a prefab whose function builds one card or row. The pool
 * manager must therefore exist before they are built, as the template is skipped otherwise. Cell
 * sizes are shared constants, so a list's grid and its cells agree.
 */
#include "Scenes/BookAndSellBuilder.h"

#include "Engine/UI/Button.h"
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
#include "UI/Popup/MOX_SellBrainrotController.h"

namespace SceneBuild {

namespace {

// A list's viewport: a fixed rectangle of the panel that takes drags (a clear ray target).
MOX_ScrollList* ListView(const char* name, Engine::UI::RectTransform* panel, glm::vec2 pos, glm::vec2 size) {
  // Both anchors sit at the panel's centre, so the viewport keeps its fixed size and pos is an
  // offset from that centre.
  auto* view = UiNode(name, panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(view, "", true)->SetColor({0.f, 0.f, 0.f, 0.f});
  return view->gameObject()->AddComponent<MOX_ScrollList>();
}

constexpr glm::vec2 kCardSize{190.f, 200.f};

Engine::Prefab CardTemplate(std::vector<std::string> rankFrames) {
  // The frames are captured by value because the function can run after this call's argument is
  // gone.
  return Engine::Prefab{"CollectionCard", [rankFrames](Engine::Transform* parent) {
                          // Anchored to the parent's top left corner at zero offset; the card's
                          // place in the grid is left to whatever lays the cells out.
                          auto* rt = UiNode("CollectionCard", parent, {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, kCardSize);
                          auto* card = rt->gameObject()->AddComponent<MOX_CollectionItem>();
                          card->rankFrame = rankFrames;
                          card->frameImage = UiImage(rt, "", false);
                          auto* pic = UiNode("Avatar", rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -68.f},
                                             {120.f, 120.f});
                          card->avatarImage = UiImage(pic, "", false);
                          card->avatarChangeColor = pic->gameObject()->AddComponent<MOX_ChangeColorSprite>();
                          // The colour component is given the image on its own node as its target,
                          // so a colour change is aimed at the picture and not at the frame.
                          card->avatarChangeColor->image = card->avatarImage;
                          // Same anchors, offset and size as Avatar, and created after it, so the
                          // cover lies exactly over the picture.
                          auto* lock = UiNode("AvatarLock", rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -68.f},
                                              {120.f, 120.f});
                          card->avatarLockImage = UiImage(lock, "", false);
                          // An alpha of 0.92 lets only 8% of what lies beneath show through.
                          card->avatarLockImage->SetColor({0.05f, 0.05f, 0.08f, 0.92f});
                          UiLabel("LockMark", lock->transform(), "?", 60, {0.8f, 0.8f, 0.9f, 1.f});
                          auto* name = UiNode("NameBox", rt->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 34.f},
                                              {180.f, 60.f});
                          card->nameText = UiLabel("Name", name->transform(), "", 22);
                          // The card is returned switched off, so it stays hidden until something
                          // activates it.
                          rt->gameObject()->SetActive(false);
                          return rt->gameObject();
                        }};
}

constexpr glm::vec2 kRowSize{600.f, 130.f};

Engine::Prefab SellRowTemplate() {
  return Engine::Prefab{"SellRow", [](Engine::Transform* parent) {
                          auto* rt = UiNode("SellRow", parent, {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, kRowSize);
                          UiImage(rt, "panel", false);
                          auto* row = rt->gameObject()->AddComponent<MOX_SellContentItem>();
                          auto* frame = UiNode("Frame", rt->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {70.f, 0.f}, {110.f, 110.f});
                          row->frame = UiImage(frame, "", false);
                          auto* pic = UiNode("Avatar", frame->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f});
                          row->avatar = UiImage(pic, "", false);
                          row->avatarChangeColor = pic->gameObject()->AddComponent<MOX_ChangeColorSprite>();
                          row->avatarChangeColor->image = row->avatar;
                          // The text boxes hang on the row's left edge, halfway up, so pos.y moves
                          // a line above or below the middle: the name at +30, the level at -25.
                          auto text = [&](const char* name, glm::vec2 pos, glm::vec2 size, int font, glm::vec4 colour) {
                            auto* box = UiNode(std::string(name) + "Box", rt->transform(), {0.f, 0.5f}, {0.f, 0.5f}, pos, size);
                            return UiLabel(name, box->transform(), "", font, colour, Engine::UI::TextAnchor::MiddleLeft);
                          };
                          row->nameText = text("Name", {280.f, 30.f}, {240.f, 50.f}, 30, {1.f, 1.f, 1.f, 1.f});
                          row->levelText = text("Level", {280.f, -25.f}, {240.f, 44.f}, 26, {0.75f, 0.8f, 0.95f, 1.f});
                          auto* btn = UiNode("SellRowBtn", rt->transform(), {1.f, 0.5f}, {1.f, 0.5f}, {-95.f, 0.f}, {170.f, 100.f});
                          UiImage(btn, "WarningYesBtn", true);
                          // Price and caption hang on the button's top and bottom edges, each 30
                          // inwards, which makes two lines within its height of 100.
                          auto* price = UiNode("PriceBox", btn->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -30.f}, {170.f, 44.f});
                          row->priceText = UiLabel("Price", price->transform(), "", 28, {1.f, 0.92f, 0.3f, 1.f});
                          UiLabel("SellRowBtnLabel", UiNode("SellRowBtnLabelBox", btn->transform(), {0.5f, 0.f}, {0.5f, 0.f},
                                                            {0.f, 30.f}, {170.f, 44.f})->transform(),
                                  "卖出", 32);
                          row->sellButton = btn->gameObject()->AddComponent<Engine::UI::Button>();
                          rt->gameObject()->SetActive(false);
                          return rt->gameObject();
                        }};
}

}  // namespace

void BuildSellWindow(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("SellPopup", hudRoot, {1300.f, 820.f}, "出售脑腐", true);
  auto* sell = AddPopup<MOX_SellBrainrotController>(shell);
  MOX_ScrollList* list = ListView("SellList", shell.panel, {0.f, -10.f}, {1236.f, 580.f});
  // Two rows of 600 with a gap of 12 take 1212 of the 1236 width; the height of 580 has room for
  // four whole lines (4 x 130 + 3 x 12 = 556).
  list->columns = 2;
  list->cellSize = kRowSize;
  list->spacing = {12.f, 12.f};
  // content and scroll point at the same object, so rows placed under content are direct children
  // of the list node.
  sell->content = list->transform();
  sell->scroll = list;
  sell->frameItems = Looks::DefineRankBackgrounds();
  auto* none = UiNode("SellNothingBox", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 100.f});
  UiLabel("SellNothing", none->transform(), "背包里没有可以卖的脑腐", 44, {0.8f, 0.82f, 0.95f, 1.f});
  // Starts hidden; the controller gets the whole node, so one switch shows or hides the box and
  // its text together.
  none->gameObject()->SetActive(false);
  sell->textNoHaveBrainrot = none->gameObject();
  auto* all = UiNode("SellAllBtn", shell.panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 56.f}, {340.f, 92.f});
  UiImage(all, "WarningYesBtn", true);
  UiLabel("SellAllBtnLabel", all->transform(), "全部卖出", 40);
  sell->sellAllButton = all->gameObject()->AddComponent<Engine::UI::Button>();
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->sellContentItemTemplate = SellRowTemplate();
  canvas->sellBrainrotPopup = sell;
}

void BuildCollectionBook(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("CollectionPopup", hudRoot, {1300.f, 820.f}, "脑腐图鉴", true);
  auto* book = AddPopup<MOX_CollectionController>(shell);
  auto* counterBox = UiNode("CollectionCounterBox", shell.panel->transform(), {0.f, 1.f}, {0.f, 1.f}, {150.f, -70.f},
                            {220.f, 80.f});
  book->percentCollected = UiLabel("CollectionCounter", counterBox->transform(), "00/00", 44, {1.f, 0.9f, 0.45f, 1.f});
  MOX_ScrollList* list = ListView("CollectionList", shell.panel, {0.f, -55.f}, {1236.f, 660.f});
  // Six cards of 190 and five gaps of 12 take 1200 of the 1236 width; the height of 660 has room
  // for three whole lines (3 x 200 + 2 x 12 = 624).
  list->columns = 6;
  list->cellSize = kCardSize;
  list->spacing = {12.f, 12.f};
  book->content = list->transform();
  book->scroll = list;
  // Here the rank frames travel inside the card template, whereas the sell window gives them to
  // its controller.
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
  // Anchors from 0 to 1 with zero offset and size stretch the mark over the whole picture; as a
  // child it follows any change in the picture's size.
  auto* mark = UiNode("NewBrainrotMark", pic->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  popup->avatarMark = UiImage(mark, "", false);
  auto* name = UiNode("NewBrainrotNameBox", shell.panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 90.f}, {800.f, 90.f});
  popup->nameText = UiLabel("NewBrainrotName", name->transform(), "", 48, {1.f, 0.9f, 0.45f, 1.f});
  canvas->getNewBrainrotPopup = popup;
}

}  // namespace SceneBuild
