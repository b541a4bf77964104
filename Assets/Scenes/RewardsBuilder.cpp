/*
 * Builds the online gift window and the break-time offer and stores both popups on the canvas
 * manager. Each builder first defines its named sprites, then creates a popup shell and fills its
 * panel with nodes that ask for those sprites by name. The gift tiles are not created here: a
 * recipe for one tile and the node to hold them go to the pool manager, and the recipe places each
 * tile when it is run.
 */
#include "Scenes/RewardsBuilder.h"

#include <fmt/format.h>

#include "Engine/Render/Sprites.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/PopupBuilder.h"
#include "UI/Item/MOX_OnlineRwItem.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"

namespace SceneBuild {

namespace {

using Engine::Render::Sprites::Shape;

// Five tiles with gaps of 20 take 5 * 215 + 4 * 20 = 1155 units, which fits the 1240 wide tile
// box; two rows 280 apart take 530 of its 560 height.
constexpr glm::vec2 kTileSize{215.f, 250.f};
constexpr int kTileColumns = 5;

// The tiles' looks: a frame per gift kind, the footer's three states.
struct KindLook {
  // Names the frame's sprite and also ends the name of the tile's picture node.
  const char* frame;
  const char* mark;  // the picture's sign
  glm::vec4 colour;
};
// The row order becomes the index in both frameSprites and avaterItems, so a gift kind has to keep
// its row.
const KindLook kKinds[] = {
    {"OnlineTileMoney", "$", {0.98f, 0.78f, 0.22f, 1.f}},
    {"OnlineTileSpeed", "速", {0.30f, 0.78f, 0.35f, 1.f}},
    {"OnlineTileBase", "位", {0.25f, 0.55f, 0.95f, 1.f}},
    {"OnlineTileLucky", "?", {0.62f, 0.40f, 0.92f, 1.f}},
};
// In the order waiting, ready, done; the tile copies them by index.
const char* const kFooters[] = {"OnlineFooterWait", "OnlineFooterReady", "OnlineFooterDone"};

// Both window builders call this, so either can be built first or alone; a second call defines the
// same names with the same values.
void DefineLooks() {
  namespace S = Engine::Render::Sprites;
  for (const KindLook& k : kKinds) {
    glm::vec4 dark = k.colour * 0.45f;
    // The scaling above also shrinks alpha to 0.45, so it is set again. The money frame goes from
    // (0.98, 0.78, 0.22) to about (0.44, 0.35, 0.10) at alpha 0.95.
    dark.a = 0.95f;
    S::Define(k.frame, {Shape::RoundRect, 0.12f, dark, 0.f, 0.25f});
  }
  S::Define(kFooters[0], {Shape::RoundRect, 0.3f, {0.35f, 0.36f, 0.42f, 1.f}, 0.f, 0.3f});
  S::Define(kFooters[1], {Shape::RoundRect, 0.3f, {0.30f, 0.78f, 0.35f, 1.f}, 0.f, 0.3f});
  S::Define(kFooters[2], {Shape::RoundRect, 0.3f, {0.20f, 0.20f, 0.26f, 1.f}, 0.f, 0.3f});
  // These names have to equal the button names given to PanelButton, which uses the name as the
  // sprite too.
  S::Define("OnlineRwClaimBtn", {Shape::RoundRect, 0.3f, {0.30f, 0.78f, 0.35f, 1.f}, 0.f, 0.45f});
  S::Define("OnlineRwClaimX2Btn", {Shape::RoundRect, 0.3f, {0.98f, 0.62f, 0.20f, 1.f}, 0.f, 0.45f});
  S::Define("BreakTimeClaimBtn", {Shape::RoundRect, 0.3f, {0.30f, 0.78f, 0.35f, 1.f}, 0.f, 0.45f});
  S::Define("BreakTimeClaimX2Btn", {Shape::RoundRect, 0.3f, {0.98f, 0.62f, 0.20f, 1.f}, 0.f, 0.45f});
}

// A tile, placed in the grid by how many tiles its parent holds already.
Engine::Prefab TilePrefab() {
  return Engine::Prefab{"OnlineRwTile", [](Engine::Transform* parent) {
    // Counted before the new node is added, so the first tile gets 0. Children of the parent that
    // are not tiles would shift the grid.
    const int n = parent ? parent->childCount() : 0;
    // Columns are centred on the parent and 235 apart: n = 0 gives x = -470, n = 4 gives 470, and
    // n = 7 falls in column 2 at x = 0 in the lower row. The grid has places for ten tiles; n = 10
    // would land on the place of n = 5.
    const glm::vec2 pos{(static_cast<float>(n % kTileColumns) - (kTileColumns - 1) / 2.f) * (kTileSize.x + 20.f),
                        n / kTileColumns == 0 ? 140.f : -140.f};
    auto* rt = UiNode(fmt::format("OnlineRwTile{}", n), parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, kTileSize);
    auto* tile = rt->gameObject()->AddComponent<MOX_OnlineRwItem>();
    tile->frameImg = UiImage(rt, kKinds[0].frame, false);
    // Every tile carries the pictures of all kinds, each hidden, so a reused tile can change its
    // kind by switching one on without building nodes.
    for (const KindLook& k : kKinds) {
      tile->frameSprites.push_back(k.frame);
      auto* pic = UiNode(std::string("Avatar") + k.frame, rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -70.f},
                         {96.f, 96.f});
      UiImage(pic, "circle", false)->SetColor(k.colour);
      UiLabel("Mark", pic->transform(), k.mark, 54, {0.1f, 0.1f, 0.15f, 1.f});
      pic->gameObject()->SetActive(false);
      tile->avaterItems.push_back(pic->gameObject());
    }
    auto* qty = UiNode("QuantityBox", rt->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -20.f}, {200.f, 56.f});
    tile->quantityText = UiLabel("Quantity", qty->transform(), "", 40, {1.f, 0.95f, 0.6f, 1.f});
    auto* footer = UiNode("Footer", rt->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 42.f}, {190.f, 60.f});
    for (int i = 0; i < 3; ++i) tile->footerSprites[static_cast<size_t>(i)] = kFooters[i];
    tile->footerImg = UiImage(footer, kFooters[0], false);
    tile->footerText = UiLabel("FooterText", footer->transform(), "", 32);
    auto* tick = UiNode("Tick", rt->transform(), {1.f, 1.f}, {1.f, 1.f}, {-28.f, -28.f}, {50.f, 50.f});
    UiImage(tick, "circle", false)->SetColor({0.30f, 0.78f, 0.35f, 1.f});
    UiLabel("TickMark", tick->transform(), "✓", 36);
    tick->gameObject()->SetActive(false);
    tile->tickIcon = tick->gameObject();
    // The finished tile is returned inactive, so whoever takes it has to switch it on.
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
  }};
}

// Places a button relative to the panel's bottom centre. The name is also the sprite's name and
// has to be defined beforehand, as DefineLooks does.
Engine::UI::Button* PanelButton(const char* name, Engine::UI::RectTransform* panel, glm::vec2 pos, glm::vec2 size,
                                const std::string& label) {
  auto* rt = UiNode(name, panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, pos, size);
  UiImage(rt, name, true);
  UiLabel(std::string(name) + "Label", rt->transform(), label, 40);
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

}  // namespace

void BuildOnlineRwPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  DefineLooks();
  PopupShell shell = BuildPopupShell("OnlineRwPopup", hudRoot, {1300.f, 820.f}, "在线奖励", true);
  auto* popup = AddPopup<MOX_OnlineRwPopup>(shell);
  // The same button sits in two fields: WirePopup has already set closeButton and its closing
  // handler, and this popup has a closeBtn of its own as well.
  popup->closeBtn = shell.closeBtn;
  auto* tiles = UiNode("OnlineRwTiles", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 20.f},
                       {1240.f, 560.f});
  popup->claimBtn = PanelButton("OnlineRwClaimBtn", shell.panel, {-190.f, 80.f}, {320.f, 110.f}, "领取");
  popup->claimX2Btn = PanelButton("OnlineRwClaimX2Btn", shell.panel, {190.f, 80.f}, {320.f, 110.f},
                                  "双倍领取 <size=28>(看广告)</size>");
  // Both claim buttons start hidden, so the window first shows only its tiles and close button.
  popup->claimBtn->gameObject()->SetActive(false);
  popup->claimX2Btn->gameObject()->SetActive(false);
  // The pool manager has to exist by now; without one the window is still built, but no tile
  // recipe is registered.
  if (MOX_PoolManager::Ins) {
    MOX_PoolManager::Ins->itemOnlineRWTemplate = TilePrefab();
    MOX_PoolManager::Ins->itemOnlineRWParent = tiles->gameObject();
  }
  canvas->onlineRwPopup = popup;
}

void BuildBreakTimePopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  DefineLooks();
  // No close button is requested, so WirePopup leaves closeButton null and adds no handler that
  // closes the window at once.
  PopupShell shell = BuildPopupShell("BreakTimePopup", hudRoot, {900.f, 620.f}, "休息一下", false);
  auto* popup = AddPopup<MOX_BreakTimePopup>(shell);
  UiLabel("BreakTimeText", UiNode("BreakTimeTextBox", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.f, 110.f}, {800.f, 60.f})->transform(),
          "玩累了？休息一下，送你一笔钱！", 36, {0.86f, 0.88f, 0.98f, 1.f});
  auto* sum = UiNode("BreakTimeMoneyBox", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 20.f},
                     {600.f, 100.f});
  // Starts empty; the popup holds the label so that the amount can be filled in later.
  popup->moneyGiftText = UiLabel("BreakTimeMoney", sum->transform(), "", 72, {1.f, 0.85f, 0.25f, 1.f});
  popup->claimBtn = PanelButton("BreakTimeClaimBtn", shell.panel, {-200.f, 90.f}, {330.f, 110.f}, "领取");
  popup->claimx2Btn = PanelButton("BreakTimeClaimX2Btn", shell.panel, {200.f, 90.f}, {330.f, 110.f},
                                  "双倍领取 <size=28>(看广告)</size>");
  // Its own close button: closing is followed by an interstitial, so it is not the shell's.
  auto* close = UiNode("BreakTimeCloseBtn", shell.panel->transform(), {1.f, 1.f}, {1.f, 1.f}, {-60.f, -60.f},
                       {96.f, 96.f});
  UiImage(close, "close_button", true);
  UiLabel("BreakTimeCloseBtnLabel", close->transform(), "×", 64);
  popup->closeBtn = close->gameObject()->AddComponent<Engine::UI::Button>();
  // Set after AddPopup, because WirePopup would overwrite it with the shell's null. Both fields
  // then point to the same button.
  popup->closeButton = popup->closeBtn;
  canvas->breakTimePopup = popup;
}

}  // namespace SceneBuild
