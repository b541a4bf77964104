/*
 * Builds the gear shop's cards and grid, and the coil displays of the gift circle in the world.
 * The card is not built here at once: GearCardPrefab returns a recipe that SetUpGearShop stores in
 * the pool, which makes cards from it. SetUpGearShop also leaves the gear table's text on the
 * shop, and BuildCoilGift reads it back from there, so the shop must be set up first or the circle
 * gets no coils.
 */
#include "Scenes/GearShopBuilder.h"

#include <fmt/format.h>

#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Input/MOX_Interactive.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/Level.h"
#include "Scenes/SceneParts.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/IconLook.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/Popup/MOX_GearShopController.h"

namespace SceneBuild {
namespace {

// Used for the card's own rectangle, for the layout values given to the shop and for the grid and
// panel sizes, so a change here keeps all of them in step.
constexpr glm::vec2 kCard{160.f, 310.f};
constexpr glm::vec2 kGap{10.f, 12.f};
constexpr int kColumns = 9;

// Makes one button anchored to the middle of the card's bottom edge, `y` units above it. `label`
// receives the text component for buttons whose caption changes later, and may be null when the
// caption is fixed.
Engine::UI::Button* CardButton(const char* name, Transform* card, float y, glm::vec2 size, const char* sprite,
                               glm::vec4 colour, Engine::UI::Text** label, const char* text, int fontSize) {
  auto* rt = UiNode(name, card, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, y}, size);
  Engine::UI::Image* image = UiImage(rt, sprite, true);
  // An alpha of 0 means "no tint": the sprite keeps its own colour instead of turning invisible.
  if (colour.a > 0.f) image->SetColor(colour);
  Engine::UI::Text* t = UiLabel(std::string(name) + "Label", rt->transform(), text, fontSize);
  if (label) *label = t;
  rt->gameObject()->AddComponent<MOX_ButtonClickEffect>();
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

}  // namespace

// The recipe creates the card inactive and returns it that way, so all of its fields are set
// before anyone activates it. Texts and the avatar start empty, because one recipe serves every
// gear item and the item's data is put in afterwards.
Engine::Prefab GearCardPrefab() {
  return Engine::Prefab{"GearCard", [](Transform* parent) {
                          GameObject* go = GameObject::CreateInactive("GearCard", parent);
                          auto* rt = go->AddComponent<Engine::UI::RectTransform>();
                          rt->sizeDelta = kCard;
                          auto* card = go->AddComponent<MOX_GearContentItem>();
                          card->bgImage = UiImage(rt, "item_bg_rank_0", false);
                          card->bgSprites = Looks::DefineRankBackgrounds();
                          Transform* t = go->transform();
                          card->itemGearAvatar =
                              UiImage(UiNode("Avatar", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -60.f}, {96.f, 96.f}), "", false);
                          card->nameText = UiLabel("Name", UiNode("NameBox", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -132.f},
                                                                  {154.f, 40.f})->transform(),
                                                   "", 26);
                          card->functionText =
                              UiLabel("Function", UiNode("FunctionBox", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -172.f},
                                                         {150.f, 40.f})->transform(),
                                      "", 19, {0.9f, 0.92f, 1.f, 1.f});
                          const glm::vec4 none{0.f};
                          card->buyMoneyBtn = CardButton("BuyMoneyBtn", t, 92.f, {146.f, 54.f}, "WarningYesBtn", none,
                                                         &card->priceMoneyText, "", 28);
                          card->buyAdBtn = CardButton("BuyAdBtn", t, 34.f, {146.f, 48.f}, "TeleBaseAdBtn", none,
                                                      &card->priceAdText, "", 24);
                          // Shares its place and size (y 92, 146 by 54) with the money button and
                          // the "equipped" mark. The three lie exactly on top of one another, so
                          // showing one means hiding the other two; a fresh card starts with the
                          // money button.
                          card->equipBtn = CardButton("EquipBtn", t, 92.f, {146.f, 54.f}, "SwitchCamBtn", none, nullptr,
                                                      "装备", 30);
                          card->equipedBtn = CardButton("EquipedBtn", t, 92.f, {146.f, 54.f}, "WarningNoBtn", none,
                                                        nullptr, "已装备", 28);
                          card->equipBtn->gameObject()->SetActive(false);
                          card->equipedBtn->gameObject()->SetActive(false);
                          // Anchored to all four corners with no extra size, so it always matches
                          // the card. Being the last child and a ray target, it takes the touches
                          // meant for the buttons beneath it while it is shown.
                          auto* lock = UiNode("LockRebirth", t, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
                          UiImage(lock, "booster_cover", true);
                          // The stage it waits for, over the icon; the name and prices stay readable under the cover.
                          card->lockRebirthText =
                              UiLabel("LockRebirthText", UiNode("LockRebirthTextBox", lock->transform(), {0.5f, 1.f},
                                                                {0.5f, 1.f}, {0.f, -60.f}, {150.f, 100.f})->transform(),
                                      "", 28, {1.f, 0.85f, 0.5f, 1.f});
                          card->lockRebirthButton = lock->gameObject()->AddComponent<Engine::UI::Button>();
                          lock->gameObject()->AddComponent<MOX_ButtonClickEffect>();
                          // The group is the lock's root object, so one SetActive switches the
                          // cover, its text and its button together.
                          card->lockRebirthGroup = lock->gameObject();
                          lock->gameObject()->SetActive(false);
                          return go;
                        }};
}

// Does nothing at all when the shop or its frame is null; in that case the pool is not given the
// card recipe either.
void SetUpGearShop(MOX_GearShopController* shop, MOX_PoolManager* pool, const std::string& gearTableText) {
  if (!shop || !shop->framePopup) return;
  shop->dataAllGearStr = gearTableText;
  shop->cardSize = kCard;
  shop->cardGap = kGap;
  shop->columns = kColumns;
  Transform* panel = shop->framePopup->transform()->Find("GearShopPopupPanel");
  // Falls back to the frame itself when it has no child of that name, so the grid always finds a
  // parent.
  if (!panel) panel = shop->framePopup->transform();
  // Sized for two rows of nine cards: 9 * 160 + 8 * 10 + 60 = 1580 wide and 2 * 310 + 12 + 200 =
  // 832 high.
  if (auto* prt = panel->gameObject()->GetComponent<Engine::UI::RectTransform>())
    prt->sizeDelta = {kColumns * kCard.x + (kColumns - 1) * kGap.x + 60.f, 2 * kCard.y + kGap.y + 200.f};
  const float width = kColumns * kCard.x + (kColumns - 1) * kGap.x;
  // The pivot is at the top centre, so -140 places the grid's upper edge 140 below the panel's
  // top. The grid is 1520 by 632, which leaves 30 at each side and 832 - 140 - 632 = 60 at the
  // bottom.
  auto* grid = UiNode("GearCards", panel, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -140.f}, {width, 2 * kCard.y + kGap.y},
                      {0.5f, 1.f});
  shop->content = grid->transform();
  if (pool) pool->gearContentItemTemplate = GearCardPrefab();
}

// Equips an existing circle object with the zone component, one hidden display per coil, the
// captions and the tap sign. The shop may be null; the zone then has no displays but still gets
// its captions and sign.
MOX_RandomCoilZone* BuildCoilGift(GameObject* circle, MOX_GearShopController* shop, int signLayer, const CaptionDesc& words,
                                  const CaptionDesc& captions) {
  auto* zone = circle->AddComponent<MOX_RandomCoilZone>();
  zone->gearShopController = shop;
  MOX_ListGearData table;
  std::string why;
  // Rows before kFirstCoil are gear that is not a coil. A list with kFirstCoil + 4 rows gives 4
  // displays; a shorter list is clamped to 0, as is a table that cannot be read, whose reason is
  // dropped here.
  const int coils = shop && MOX_GearTable::Read(shop->dataAllGearStr, table, why)
                        ? std::max(0, static_cast<int>(table._list.size()) - MOX_GearShopController::kFirstCoil)
                        : 0;
  Transform* t = circle->transform();
  for (int i = 0; i < coils; ++i) {
    // The name carries the table row while the list index starts at 0: objectSpawns[i] shows row i
    // + kFirstCoil. Keep the push order, or displays and rows no longer match.
    GameObject* show = Node(fmt::format("Coil{}", i + MOX_GearShopController::kFirstCoil), t, {0.f, 1.3f, 0.f});
    auto* body = show->AddComponent<Engine::MeshRenderer>();
    body->shape = Engine::MeshRenderer::Shape::Cylinder;
    body->size = {0.9f, 0.5f, 0.9f};
    // Spreads the hues evenly: 5 coils get 0, 0.2, 0.4, 0.6 and 0.8. The casts prevent an integer
    // division, which would give 0 for each of them. Mixing in 20% white lifts a channel of 0 to
    // 0.2.
    body->color = glm::mix(MOX_ChangeColorSprite::HueColor(static_cast<float>(i) / static_cast<float>(coils)), glm::vec4(1.f), 0.2f);
    GameObject* top = Node("Top", show->transform(), {0.f, 0.45f, 0.f});
    auto* cap = top->AddComponent<Engine::MeshRenderer>();
    cap->shape = Engine::MeshRenderer::Shape::Sphere;
    cap->size = glm::vec3(0.5f);
    cap->color = {1.f, 1.f, 1.f, 1.f};
    show->SetActive(false);
    zone->objectSpawns.push_back(show);
  }
  zone->timeReduceText = CaptionLabel("CoilTime", t, {0.f, 3.4f, 0.f}, captions, 26);
  zone->nameCoil = CaptionLabel("CoilName", t, {0.f, 3.0f, 0.f}, captions, 30);
  zone->functionText = CaptionLabel("CoilFunction", t, {0.f, 2.6f, 0.f}, captions, 22);
  zone->interactive = Sign("GetCoil", t, {0.f, 0.8f, 1.2f}, signLayer, words);
  // A child of the sign and not of the circle, so it moves and hides together with it.
  zone->interactiveText = CaptionLabel("CoilAds", zone->interactive->transform(), {0.f, 0.3f, 0.f}, words);
  return zone;
}

}  // namespace SceneBuild
